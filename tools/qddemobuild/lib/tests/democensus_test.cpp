#include "qddemobuild/democensus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "democensus_fixture.h"

namespace qdv::demobuild {
namespace democensus_test {

namespace fs = std::filesystem;

void WriteText(const fs::path& a_path, const std::string& a_sText)
{
    fs::create_directories(a_path.parent_path());
    std::ofstream l_out(a_path, std::ios::binary | std::ios::trunc);
    l_out << a_sText;
}

std::set<std::string> Lines(const std::vector<CensusName>& a_names)
{
    std::set<std::string> l_lines;
    for (const CensusName& r_name : a_names) {
        l_lines.insert(CensusLine(r_name));
    }
    return l_lines;
}

// A small client tree: loaders found by their parameters, names reached through literals,
// constants, conditionals, tables, struct tables and range-for loops (past character literals);
// commented-out calls, test folders and the world's own models stay out.
TEST(DemoCensusScan, FindsEveryLoadByNameAndNothingElse)
{
    char l_aTemplate[] = "/tmp/qddemocensusscan-XXXXXX";
    ASSERT_NE(::mkdtemp(l_aTemplate), nullptr);
    const fs::path l_root = l_aTemplate;
    WriteText(l_root / "client/gui/toolkit/include/guitoolkit/panel.h",
              "class CPanel {\n"
              "    void SetLayoutName(const char* a_pName);\n"
              "    void LoadModel(const char* a_pModelName);\n"
              "    void SetFont(const char* a_pFont);\n"
              "    CGuiIcon(const CResRef& a_cTexture, int a_nVariant = 0);\n"
              "    void SetTextByStrRef(uint32_t a_nStrRef);\n"
              "    void ReadLayoutFields(CResGFF* a_pLayout);\n"
              "};\n"
              "class CSheet { CSheet(CGui* a_pGui, const char* a_pLayout); };\n");
    WriteText(l_root / "client/gui/panels/include/clientpanels/paneloptions.h",
              "class CPanelOptions {\n"
              "    static constexpr const char* kLayout = \"OPTIONS_X\";\n"
              "    static constexpr const char* kButton = \"CTL_BTN\";\n"
              "};\n");
    WriteText(l_root / "client/gui/panels/paneloptions.cpp",
              "namespace {\n"
              "const char* const kFrames[] = {\"FRAME_A\", \"FRAME_B\"};\n"
              "struct Slot { const char* m_pName; const char* m_pOutline; uint32_t m_nStrRef; };\n"
              "const Slot kSlots[] = {{\"slot_a\", \"OUTLINE_A\", 101}, {\"slot_b\", \"OUTLINE_B\", 0x66}};\n"
              "constexpr uint32_t kTitles[] = {201, 202};\n"
              "}\n"
              "void CPanelOptions::Build(int a_bBig)\n"
              "{\n"
              "    SetLayoutName(kLayout);\n"
              "    m_button.LoadModel(a_bBig ? \"BUT_BIG\" : kButton);\n"
              "    // m_button.LoadModel(\"COMMENTED_OUT\");\n"
              "    /* SetFont(\"fnt_commented\"); */\n"
              "    m_label.SetFont(\"fnt_dialog\");\n"
              "    m_frame.LoadModel(kFrames[i]);\n"
              "    Gob* l_pOutline = NewGob(kSlots[i].m_pOutline, \"\", nullptr);\n"
              "    for (const Slot& r_slot : kSlots) { SetTextByStrRef(r_slot.m_nStrRef); }\n"
              "    SetTextByStrRef(kTitles[a_bBig]);\n"
              "    SetTextByStrRef(300u);\n"
              "    const CGuiIcon l_icon{CResRef(\"IR_LOOK\")};\n"
              "    auto l_pSheet = std::make_unique<CSheet>(m_pGui, \"CG_RACE\");\n"
              "    CResGFF l_gff(2037, \"GFF \", CResRef(\"QUICKCHAT\"));\n"
              "    m_text.SetTextByStrRef(m_nRuntime);\n"
              "    const char l_cSeparator = ','; m_frame.LoadModel(\"AFTER_CHAR\");\n"
              "}\n");
    WriteText(l_root / "client/visuals/creature.cpp", "void F() { NewGob(\"c_world\", \"body\", nullptr); }\n");
    WriteText(l_root / "client/gui/tests/panel_test.cpp", "void T() { SetLayoutName(\"IN_A_TEST\"); }\n");

    const std::set<std::string> l_expected = {
        "layout OPTIONS_X (client/gui/panels/include/clientpanels/paneloptions.h:2)",
        "model CTL_BTN (client/gui/panels/include/clientpanels/paneloptions.h:3)",
        "model FRAME_A (client/gui/panels/paneloptions.cpp:2)",
        "model FRAME_B (client/gui/panels/paneloptions.cpp:2)",
        "model OUTLINE_A (client/gui/panels/paneloptions.cpp:4)",
        "model OUTLINE_B (client/gui/panels/paneloptions.cpp:4)",
        "text 101 (client/gui/panels/paneloptions.cpp:4)",
        "text 102 (client/gui/panels/paneloptions.cpp:4)",
        "text 201 (client/gui/panels/paneloptions.cpp:5)",
        "text 202 (client/gui/panels/paneloptions.cpp:5)",
        "model BUT_BIG (client/gui/panels/paneloptions.cpp:10)",
        "font fnt_dialog (client/gui/panels/paneloptions.cpp:13)",
        "text 300 (client/gui/panels/paneloptions.cpp:18)",
        "texture IR_LOOK (client/gui/panels/paneloptions.cpp:19)",
        "layout CG_RACE (client/gui/panels/paneloptions.cpp:20)",
        "gff QUICKCHAT (client/gui/panels/paneloptions.cpp:21)",
        // A character literal ends at its own quote and hides nothing after it.
        "model AFTER_CHAR (client/gui/panels/paneloptions.cpp:23)",
    };
    const std::set<std::string> l_found = Lines(ScanClientSources(l_root));
    std::error_code l_error;
    fs::remove_all(l_root, l_error);
    EXPECT_EQ(l_found, l_expected);
}

// The names a module's blueprints make from the rules tables: a simple item's class cut to ten
// letters and its part number (0 when it gives none), the three parts of a three-part item, both
// letters of a gendered item, no name for armour; a creature's portrait by row, by name, and the
// default face for one that has neither (its fields taken from an included part).
TEST(DemoCensusScan, NamesEachModuleItemsIconAndEachCreaturesPortrait)
{
    char l_aTemplate[] = "/tmp/qddemocensustables-XXXXXX";
    ASSERT_NE(::mkdtemp(l_aTemplate), nullptr);
    const fs::path l_root = l_aTemplate;
    WriteText(l_root / "rules/baseitems.2da",
              "2DA V2.0\n\n"
              "   label    ModelType  ItemClass          GenderSpecific  DefaultIcon\n"
              "0  Sword    2          wswrd              0               ****\n"
              "1  Armour   3          armour             0               ****\n"
              "2  Helmet   0          helm               1               ihelm_m_001\n"
              "3  Trinket  0          it_midmisc_longer  0               ****\n");
    WriteText(l_root / "rules/portraits.2da",
              "2DA V2.0\n\n    Label    BaseResRef\n0   Default  ****\n1   Elder    el_m_01_\n");
    WriteText(l_root / "module/a_sword.uti", "Tag: STRING a\nBaseItem: INT 0\nModelPart1: BYTE 1\n"
                                              "ModelPart2: BYTE 2\nModelPart3: BYTE 13\n");
    WriteText(l_root / "module/b_coat.uti", "BaseItem: INT 1\nModelPart1: BYTE 1\n");
    WriteText(l_root / "module/c_helm.uti", "BaseItem: INT 2\nModelPart1: BYTE 4\n");
    WriteText(l_root / "module/d_gem.uti", "# no part number\nBaseItem: INT 3\n");
    WriteText(l_root / "module/e_ring.uti", "BaseItem: INT 3\nModelPart1: BYTE 7\n");
    WriteText(l_root / "module/npc.part", "Gender: BYTE 0\nPortraitId: WORD 1\n");
    WriteText(l_root / "module/f_elder.utc", "+ npc.part\nTag: STRING elder\n");
    WriteText(l_root / "module/g_named.utc", "PortraitId: WORD 65535\nPortrait: RESREF PO_Own_\n");
    WriteText(l_root / "module/h_plain.utc", "Tag: STRING plain\n");

    const std::set<std::string> l_expected = {
        "texture iwswrd_b_001 (module/a_sword.uti:2)", "texture iwswrd_m_002 (module/a_sword.uti:2)",
        "texture iwswrd_t_013 (module/a_sword.uti:2)", "texture ihelm_m_004 (module/c_helm.uti:1)",
        "texture ihelm_f_004 (module/c_helm.uti:1)",   "texture iit_midmisc_000 (module/d_gem.uti:2)",
        "texture iit_midmisc_007 (module/e_ring.uti:1)", "texture po_el_m_01_m (module/npc.part:2)",
        "texture po_own_m (module/g_named.utc:2)",     "texture po_hu_m_99_m (module/h_plain.utc:1)",
    };
    const std::set<std::string> l_found = Lines(ScanModuleTableNames(l_root / "module", l_root / "rules"));
    std::error_code l_error;
    fs::remove_all(l_root, l_error);
    EXPECT_EQ(l_found, l_expected);
}

// Overwrites the first letter of a resource's key entry (name and type), so that the installation
// no longer holds it under that name.
bool RemoveFromKey(const fs::path& a_key, const std::string& a_sName, uint16_t a_nType)
{
    std::ifstream l_in(a_key, std::ios::binary);
    std::ostringstream l_bytes;
    l_bytes << l_in.rdbuf();
    l_in.close();
    std::string l_sBytes = l_bytes.str();
    std::string l_sEntry;
    for (char c : a_sName) {
        l_sEntry += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    l_sEntry.resize(16, '\0');
    l_sEntry += static_cast<char>(a_nType & 0xFF);
    l_sEntry += static_cast<char>(a_nType >> 8);
    size_t l_nAt = l_sBytes.find(l_sEntry);
    if (l_nAt == std::string::npos) {
        for (size_t i = 0; i < 16 && i < a_sName.size(); ++i) {
            l_sEntry[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(l_sEntry[i])));
        }
        l_nAt = l_sBytes.find(l_sEntry);
    }
    if (l_nAt == std::string::npos) {
        return false;
    }
    l_sBytes[l_nAt] = '#';
    std::ofstream l_out(a_key, std::ios::binary | std::ios::trunc);
    l_out << l_sBytes;
    return static_cast<bool>(l_out);
}

// Of the census names the demo holds, taking one layout out of the installation makes the report
// name exactly that layout, with the place in the code that asks for it.
TEST(DemoInstallation, TheReportNamesExactlyTheLayoutTakenOutOfTheInstallation)
{
    const BuiltDemo l_demo;
    ASSERT_TRUE(l_demo.Built()) << l_demo.FirstError();
    const std::vector<CensusName> l_census = ScanClientSources(QDV_SOURCE_DIR);
    const std::vector<CensusName> l_missing = MissingFromInstallation(l_census, l_demo.Installation());
    const std::set<std::string> l_missingLines = Lines(l_missing);
    std::vector<CensusName> l_held;
    for (const CensusName& r_name : l_census) {
        if (l_missingLines.count(CensusLine(r_name)) == 0) {
            l_held.push_back(r_name);
        }
    }
    const auto l_layout = std::find_if(l_held.begin(), l_held.end(), [](const CensusName& a_name) {
        return a_name.kind == "layout";
    });
    ASSERT_NE(l_layout, l_held.end()) << "the demo holds no layout the client loads";
    ASSERT_TRUE(MissingFromInstallation(l_held, l_demo.Installation()).empty());

    ASSERT_TRUE(RemoveFromKey(l_demo.Installation() / "chitin.key", l_layout->name, 2047)) << l_layout->name;
    const std::vector<CensusName> l_report = MissingFromInstallation(l_held, l_demo.Installation());
    ASSERT_EQ(l_report.size(), 1u) << CensusReport(l_report);
    EXPECT_EQ(CensusLine(l_report[0]), CensusLine(*l_layout));
    EXPECT_EQ(l_report[0].kind, "layout");
    EXPECT_NE(l_report[0].where.find("client/"), std::string::npos);
}

// Across programs: a program's loader and constants are its own (the tool's Text(n) of its own
// string table and the editor's Text(a_nStrRef) share a name, as do two kNames), a shared
// library's loader serves everyone, and a loop's counter names no text.
TEST(DemoCensusScan, EachProgramsTextsAreFoundThroughItsOwnLoadersAndConstants)
{
    char l_aTemplate[] = "/tmp/qddemocensusprograms-XXXXXX";
    ASSERT_NE(::mkdtemp(l_aTemplate), nullptr);
    const fs::path l_root = l_aTemplate;
    WriteText(l_root / "libsource/tavbase/include/tavbase/tlktable.h", "CTavString FetchText(uint32_t a_nStrRef);\n");
    WriteText(l_root / "qdtoolset/frame/options.cpp",
              "QString Text(int32_t a_nStrRef, const char* a_pDesigned) { return {}; }\n"
              "constexpr int32_t kName = 7001;\n"
              "void Build() { Text(7000, \"Width\"); Text(kName, \"Name\"); }\n");
    WriteText(l_root / "utilities/qdpack/builder.h", "class B { QString Text(int a_nNumber) const; };\n");
    WriteText(l_root / "utilities/qdpack/builder.cpp",
              "constexpr int kName = 2001;\nvoid B::Build() { Text(2000); Text(kName); }\n");
    WriteText(l_root / "server/messages/refuse.cpp",
              "constexpr uint32_t kName = 8001;\n"
              "void Refuse() { FetchText(kName); for (int i = 3; i < 9; ++i) { FetchText(i); } }\n");
    const std::vector<CensusName> l_uses = ScanProgramTextUses(l_root);
    fs::remove_all(l_root);
    EXPECT_EQ(Lines(l_uses), (std::set<std::string>{"text 7000 (qdtoolset/frame/options.cpp:3)",
                                                    "text 7001 (qdtoolset/frame/options.cpp:2)",
                                                    "text 8001 (server/messages/refuse.cpp:1)"}));
}

// The data's references: a 2DA text column (a column named for a reference among them, not a
// count), a layout's text field, a LOCSTRING with a reference, a GUI resource's "Text" and a
// script's call of a command that takes a reference.
TEST(DemoCensusScan, FindsTheTextsTheDataNames)
{
    char l_aTemplate[] = "/tmp/qddemocensusdata-XXXXXX";
    ASSERT_NE(::mkdtemp(l_aTemplate), nullptr);
    const fs::path l_data = l_aTemplate;
    WriteText(l_data / "rules/tests.2da", "2DA V2.0\n\n   Label  Name  Count  PassStrRef\n0  OS  100  7  ****\n1  RAM  ****  8  101\n");
    WriteText(l_data / "rules/qdscript.nss",
              "void SpeakStringByStrRef(int nStringReference, int nVolume);  // 1: speaks\n"
              "void SpeakString(string sText, int nVolume);  // 2\n");
    WriteText(l_data / "demo/module/talk.nss",
              "void main() { SpeakString(\"9\", 0); SpeakStringByStrRef(102, 0); // SpeakStringByStrRef(1, 0);\n}\n");
    WriteText(l_data / "demo/gui/ingame/PANEL.gui", "Obj_ChildList: LIST\n  - 0\n    Obj_StrRef: DWORD 103\n    Obj_X: DWORD 5\n");
    WriteText(l_data / "demo/gui/hud/CHAT.gff", "Text: DWORD 104\n");
    WriteText(l_data / "demo/module/guard.utc", "FirstName: LOCSTRING 105 Guard\nLastName: LOCSTRING -1 Smith\nText: DWORD 6\n");
    const std::vector<CensusName> l_references = ScanDataTextReferences(l_data);
    fs::remove_all(l_data);
    EXPECT_EQ(Lines(l_references), (std::set<std::string>{
                                       "text 100 (tests.2da:0:Name)", "text 101 (tests.2da:1:PassStrRef)",
                                       "text 102 (demo/module/talk.nss:1)", "text 103 (demo/gui/ingame/PANEL.gui:3)",
                                       "text 104 (demo/gui/hud/CHAT.gff:1)", "text 105 (demo/module/guard.utc:1)"}));
}

// Two sources may give one number the same words; different words, in two files or twice in one,
// are a clash, which names every place.
TEST(TextNumbersUnique, ANumberWithTwoDifferentWordsIsAClash)
{
    const std::vector<SourceText> l_texts = {{66, "OK", "tools/dialog.txt:3"},    {66, "OK", "toolset/dialog.txt:9"},
                                             {67, "Edit", "toolset/dialog.txt:4"}, {67, "OK", "demo/gui/a.texts:1"},
                                             {68, "Yes", "rules/dialog.txt:2"},    {68, "Yes ", "rules/dialog.txt:7"}};
    EXPECT_EQ(TextNumberClashes(l_texts),
              (std::vector<std::string>{"67: toolset/dialog.txt:4 \"Edit\" demo/gui/a.texts:1 \"OK\"",
                                        "68: rules/dialog.txt:2 \"Yes\" rules/dialog.txt:7 \"Yes \""}));
}

}  // namespace democensus_test
}  // namespace qdv::demobuild
