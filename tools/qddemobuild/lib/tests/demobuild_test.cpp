#include "qddemobuild/demobuild.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lumarin/hitinfo.h"
#include "lumarin/iodispatcher.h"
#include "lumarin/maxtree.h"
#include "lumarin/part.h"
#include "testsupport/casename.h"

namespace qdv::demobuild {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& a_path)
{
    std::ifstream l_in(a_path, std::ios::binary);
    std::ostringstream l_text;
    l_text << l_in.rdbuf();
    return l_text.str();
}

void WriteText(const fs::path& a_path, const std::string& a_sText)
{
    fs::create_directories(a_path.parent_path());
    std::ofstream l_out(a_path, std::ios::binary | std::ios::trunc);
    l_out << a_sText;
}

// A copy of the repository's demo sources in a fresh folder, and a target beside it.
class DemoBuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char l_aTemplate[] = "/tmp/qddemobuildtest-XXXXXX";
        ASSERT_NE(::mkdtemp(l_aTemplate), nullptr);
        m_root = l_aTemplate;
        fs::copy(fs::path(QDV_SOURCE_DIR) / "data" / "demo", m_root / "demo", fs::copy_options::recursive);
        m_options.target = m_root / "install";
        m_options.demo = m_root / "demo";
        m_options.rules = fs::path(QDV_SOURCE_DIR) / "data" / "rules";
        m_options.compiler = QDV_SCRIPT_COMPILER;
    }
    void TearDown() override
    {
        std::error_code l_error;
        fs::remove_all(m_root, l_error);
    }

    bool Build()
    {
        m_errors.clear();
        std::string l_sSummary;
        return BuildDemoInstallation(m_options, m_errors, l_sSummary);
    }

    // Replaces the first occurrence of a text in a demo source.
    void Edit(const std::string& a_sFile, const std::string& a_sOld, const std::string& a_sNew)
    {
        const fs::path l_path = m_root / "demo" / a_sFile;
        std::string l_sText = ReadText(l_path);
        const size_t l_nAt = l_sText.find(a_sOld);
        ASSERT_NE(l_nAt, std::string::npos) << a_sOld << " not in " << a_sFile;
        l_sText.replace(l_nAt, a_sOld.size(), a_sNew);
        WriteText(l_path, l_sText);
    }

    // Nothing but the target and the sources in the folder: no half-built folder stays.
    void ExpectNoLeftovers()
    {
        for (const auto& l_entry : fs::directory_iterator(m_root)) {
            const std::string l_sName = l_entry.path().filename().string();
            EXPECT_TRUE(l_sName == "demo" || l_sName == "install") << "left behind: " << l_sName;
        }
    }

    fs::path m_root;
    DemoBuildOptions m_options;
    std::vector<std::string> m_errors;
};

TEST_F(DemoBuildTest, BuildsAndKeepsWhatTheProgramsWroteIntoAnEarlierInstallation)
{
    ASSERT_TRUE(Build()) << (m_errors.empty() ? "" : m_errors.front());
    EXPECT_TRUE(fs::exists(m_options.target / "modules" / "demo.mod"));
    EXPECT_TRUE(fs::exists(m_options.target / "chitin.key"));
    EXPECT_TRUE(fs::exists(m_options.target / "data" / "demo.bif"));
    EXPECT_TRUE(fs::exists(m_options.target / "dialog.tlk"));
    EXPECT_TRUE(fs::exists(m_options.target / "override" / "qdscript.nss"));
    // The end script every new conversation names: a module made new finds it, and the game runs it.
    EXPECT_TRUE(fs::exists(m_options.target / "override" / "qd_walk_wp.nss"));
    EXPECT_TRUE(fs::exists(m_options.target / "override" / "qd_walk_wp.ncs"));
    // The script the server runs when a transition door without a click script of its own is
    // clicked: a module made new has none of its own.
    EXPECT_TRUE(fs::exists(m_options.target / "override" / "qd_g0_transition.ncs"));
    // The scripts the editor's store and plot wizards give the doors, placeables and conversations
    // they make: a module made with them runs them from the installation.
    for (const char* l_pScript : {"qd_g0_convdoor", "qd_g0_convplac", "qd_g0_plotcnvend"}) {
        EXPECT_TRUE(fs::exists(m_options.target / "override" / (std::string(l_pScript) + ".ncs"))) << l_pScript;
    }
    EXPECT_EQ(ReadText(m_options.target / "modules" / "demo.mod").substr(0, 8), "MOD V1.0");

    WriteText(m_options.target / "qdvplayer.ini", "[Server Options]\n");
    WriteText(m_options.target / "saves" / "000002 - x" / "x.sav", "saved");
    // The same folder named with a closing separator.
    m_options.target = m_root / "install" / "";
    ASSERT_TRUE(Build());
    EXPECT_EQ(ReadText(m_root / "install" / "qdvplayer.ini"), "[Server Options]\n");
    EXPECT_EQ(ReadText(m_root / "install" / "saves" / "000002 - x" / "x.sav"), "saved");
    EXPECT_TRUE(fs::exists(m_root / "install" / "modules" / "demo.mod"));
    ExpectNoLeftovers();
}

// Module scripts that include each of the game's include scripts and call what it offers compile
// in the build, and the installation carries the includes beside the identifier specification.
TEST_F(DemoBuildTest, ModuleScriptsCompileWithTheGamesIncludeScriptsAndTheInstallationCarriesThem)
{
    struct Use {
        const char* include;  // "qd_i0_..."; the script is "use..." after the prefix
        const char* body;
    };
    const Use l_aUses[] = {
        {"qd_i0_tool",
         "    if (AutoDC(DC_HARD, SKILL_HIDE, GetPCSpeaker()) && HasItem(GetPCSpeaker(), \"demo_gem\"))\n"
         "        RewardPartyGP(10, GetPCSpeaker());\n"
         "    RewardPartyXP(20, GetPCSpeaker());\n"},
        {"qd_i0_generic", "    DetermineCombatRound(GetPCSpeaker());\n    DetermineCombatRound();\n"},
        {"qd_i0_plot", "    gplotAppraiseOpenStore(GetItemPossessedBy(OBJECT_SELF, \"demo_store\"), GetPCSpeaker());\n"},
        {"qd_i0_plotwizard",
         "    PWSetMinLocalIntPartyPCSpeaker(\"p001state_demo_elder\", 2);\n"
         "    PWSetMinLocalIntParty(GetLastKiller(), \"p001state\", 3);\n"
         "    PWGiveExperienceParty(GetPCSpeaker(), 50);\n"
         "    PWSetMinLocalIntAndJournalForOpenerParty(\"p001state\", \"p001\", 4, 0);\n"
         "    PWSetMinLocalIntAndJournalForItemAcquired(\"p001state\", \"\", 5, \"demo_gem\", 10);\n"},
    };
    for (const Use& l_use : l_aUses) {
        WriteText(m_root / "demo" / "module" / "scripts" / (std::string("use") + (l_use.include + 5) + ".nss"),
                  std::string("#include \"") + l_use.include + "\"\n\nvoid main()\n{\n" + l_use.body + "}\n");
    }
    ASSERT_TRUE(Build()) << (m_errors.empty() ? "" : m_errors.front());
    for (const Use& l_use : l_aUses) {
        const std::string l_sFile = std::string(l_use.include) + ".nss";
        EXPECT_EQ(ReadText(m_options.target / "override" / l_sFile), ReadText(m_options.rules / l_sFile)) << l_sFile;
    }
}

struct BrokenSource {
    std::string file;
    std::string oldText;
    std::string newText;
    // The first error is "<demo folder>/<file>:<line>: <message>", where the line is the first
    // one of the edited file that holds the marker.
    std::string marker;
    std::string message;
};

void PrintTo(const BrokenSource& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.file << ": " << a_case.newText;
}

class DemoBuildRefuses : public DemoBuildTest, public ::testing::WithParamInterface<BrokenSource> {
};

TEST_P(DemoBuildRefuses, WithFileAndLineAndLeavesTheEarlierInstallationAlone)
{
    WriteText(m_options.target / "marker.txt", "earlier");
    Edit(GetParam().file, GetParam().oldText, GetParam().newText);
    EXPECT_FALSE(Build());
    ASSERT_FALSE(m_errors.empty());
    const std::string l_sEdited = ReadText(m_root / "demo" / GetParam().file);
    const size_t l_nMarker = l_sEdited.find(GetParam().marker);
    ASSERT_NE(l_nMarker, std::string::npos);
    const auto l_nLine = 1 + std::count(l_sEdited.begin(), l_sEdited.begin() + static_cast<std::ptrdiff_t>(l_nMarker), '\n');
    EXPECT_EQ(m_errors.front(), (m_root / "demo" / GetParam().file).string() + ":" + std::to_string(l_nLine) + ": " +
                                    GetParam().message);
    EXPECT_EQ(ReadText(m_options.target / "marker.txt"), "earlier");
    EXPECT_FALSE(fs::exists(m_options.target / "modules"));
    ExpectNoLeftovers();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DemoBuildRefuses,
    ::testing::Values(
        BrokenSource{"module/demo_goblin.utc", "ScriptDeath: RESREF demo_death", "ScriptDeath: RESREF demo_nodeath",
                     "demo_nodeath", "\"ScriptDeath\" names demo_nodeath.ncs, which is not there"},
        BrokenSource{"module/demo_elder.utc", "Conversation: RESREF demo_elder", "Conversation: RESREF demo_silent",
                     "demo_silent", "\"Conversation\" names demo_silent.dlg, which is not there"},
        BrokenSource{"module/demo_chest.utp", "InventoryRes: RESREF demo_gem", "InventoryRes: RESREF demo_ruby",
                     "demo_ruby", "\"InventoryRes\" names demo_ruby.uti, which is not there"},
        BrokenSource{"module/demo_rats.ute", "    ResRef: RESREF demo_rat", "    ResRef: RESREF demo_bat", "demo_bat",
                     "\"ResRef\" names demo_bat.utc, which is not there"},
        BrokenSource{"module/module.ifo", "Area_Name: RESREF demo_cellar", "Area_Name: RESREF demo_attic", "demo_attic",
                     "\"Area_Name\" names demo_attic.are, which is not there"},
        BrokenSource{"module/area.part", "Tileset: RESREF demo", "Tileset: RESREF demo2", "demo2",
                     "\"Tileset\" names demo2.set, which is not there"},
        BrokenSource{"module/demo_yard.git", "    + demo_goblin.utc",
                     "    + demo_goblin.utc\n    TemplateResRef: RESREF demo_orc", "demo_orc",
                     "\"TemplateResRef\" names demo_orc.utc, which is not there"},
        BrokenSource{"module/demo_door.utd", "LinkedTo: STRING demo_wp_cellar", "LinkedTo: STRING demo_wp_attic",
                     "demo_wp_attic", "\"LinkedTo\" names the tag demo_wp_attic, which no instance has"},
        BrokenSource{"module/demo_elder.dlg", "Text: LOCSTRING -1 Goodbye.", "Text: LOCSTRING Goodbye.",
                     "LOCSTRING Goodbye.",
                     "\"Goodbye.\" is not a LOCSTRING (a talk-table reference or -1, then the text) (field \"Text\")"},
        BrokenSource{"module/demo_elder.dlg", "        Index: DWORD 1\n", "        Index: DWORD 2\n", "Index: DWORD 2",
                     "reply 2 is not there (the conversation has 2 replies)"},
        BrokenSource{"module/demo_elder.dlg", "    Index: DWORD 1\n    Active: RESREF\n", "    Index: DWORD 7\n    Active: RESREF\n",
                     "Index: DWORD 7", "entry 7 is not there (the conversation has 2 entries)"},
        BrokenSource{"module/scripts/demo_death.nss", "SetLocalInt(GetModule(), \"demo_goblin_dead\", 1);",
                     "SetLocalInt(GetModule(), \"demo_goblin_dead\", nDead);", "nDead",
                     "Error -582: variable not declared (nDead)"},
        BrokenSource{"tileset/demo.set", "Model=demo_pillar", "Model=demo_tower", "demo_tower",
                     "the tile model \"demo_tower\" has no grid demo_tower.tile"},
        BrokenSource{"tileset/demo.set", "Model=demo_pillar", "Model=./demo_pillar", "./demo_pillar",
                     "the tile model \"./demo_pillar\" has no grid ./demo_pillar.tile"},
        BrokenSource{"tileset/demo_pillar.tile", "..__##__..\n..__##__..", "..__##__..\n..__##_x..", "_x..",
                     "a grid row is ten cells of '.' (grass), ':' (path), '_' (flagstones) or '#' (wall)"},
        BrokenSource{"models/sol_start.mdl", "newmodel sol_start", "newmodel sol_stop", "sol_stop",
                     "the model is named sol_stop, not sol_start"},
        BrokenSource{"models/sol_start.mdl", "node trimesh sol_start_pole\n  parent sol_start",
                     "node trimesh sol_start_pole\n  parent sol_start_arrow", "parent sol_start_arrow",
                     "the parent sol_start_arrow of node sol_start_pole is no node written before it"},
        BrokenSource{"models/sol_start.mdl", "    0 2 1 1 0 0 0 0\n", "    0 2 12 1 0 0 0 0\n", "newmodel",
                     "the model sol_start does not load: the loader made no model"},
        BrokenSource{"tileset/demo_edge.2da", "1  Floor    ****     ****  demo_edge", "1  Floor    ****     ****  demo_cliff",
                     "demo_cliff", "the tile model \"demo_cliff\" has no grid demo_cliff.tile"},
        BrokenSource{"sounds/sounds.txt", "fs_grass_n1     200  60", "fs_grass_n1     200  sixty", "sixty",
                     "a sound is \"<name> <hertz from 20 to 8000> <milliseconds from 10 to 2000>\""},
        BrokenSource{"sounds/sounds.txt", "fs_grass_n1     200  60", "fs_grass_n1     200  60000", "60000",
                     "a sound is \"<name> <hertz from 20 to 8000> <milliseconds from 10 to 2000>\""},
        BrokenSource{"sounds/sounds.txt", "fs_grass_n2     220  60", "fs_grass_n1     220  60", "fs_grass_n1     220",
                     "the sound fs_grass_n1 is listed twice"},
        BrokenSource{"sounds/sounds.txt", "qd_door_open    330  400", "../door_open    330  400", "../door_open",
                     "a sound name is at most 16 lower-case letters, digits and '_'"},
        BrokenSource{"sounds/vs_goblin.soundset", "14 vs_goblin_pain", "14 vs_goblin_howl", "vs_goblin_howl",
                     "the entry 14 names the sound vs_goblin_howl, which is no sound of sounds.txt"},
        BrokenSource{"sounds/vs_goblin.soundset", "15 vs_goblin_pain", "14 vs_goblin_pain", "14 vs_goblin_pain\n16",
                     "the entry 14 is given twice"},
        BrokenSource{"sounds/vs_goblin.soundset", "16 vs_goblin_pain", "64 vs_goblin_pain", "64 vs_goblin_pain",
                     "a sound set line is \"<entry from 0 to 63> <sound>\""},
        BrokenSource{"textures/textures.txt", "gui_mp_walku     cursor  120 220 120",
                     "gui_mp_walku     cursor  120 256 120", "256",
                     "a picture is \"<name> cursor|palette|portrait <red> <green> <blue>\" (0 to 255 each)"},
        BrokenSource{"textures/textures.txt", "pal_skin01       palette 220 170 130",
                     "pal_skin01       picture 220 170 130", "picture 220",
                     "a picture is \"<name> cursor|palette|portrait <red> <green> <blue>\" (0 to 255 each)"},
        BrokenSource{"textures/textures.txt", "pal_hair01       palette 110  70  40",
                     "pal_skin01       palette 110  70  40", "pal_skin01       palette 110",
                     "the picture pal_skin01 is listed twice"},
        BrokenSource{"models/chunks.txt", "red_s_bone         8 150  20  20", "red_s_bone         0 150  20  20",
                     "red_s_bone         0", "a chunk is \"<name> <centimetres from 1 to 200> <red> <green> <blue>\" (0 to 255 each)"},
        BrokenSource{"models/chunks.txt", "red_s_bone         8 150  20  20", "c_demo             8 150  20  20",
                     "c_demo ", "the model c_demo is there already"},
        BrokenSource{"gui/hud/hud.models", "PNL_QUICK_BAR 800 36 24 36 140", "PNL_QUICK_BAR 800 36 24 36 300",
                     "PNL_QUICK_BAR 800",
                     "a GUI model is \"<name> <width> <height> <red> <green> <blue>\" (0 to 4096 pixels, 0 to 255 each)"},
        BrokenSource{"gui/hud/hud.models", "node:Slot02@67,0,1", "node:SLOT01@67,0,1", "PNL_QUICK_BAR 800",
                     "the node SLOT01 is there already"},
        BrokenSource{"gui/hud/hud.models", "node:Slot02@67,0,1", "node:Slot02@67,0.5.5", "PNL_QUICK_BAR 800",
                     "\"node:Slot02@67,0.5.5\": a node is \"node:<name>@<x>,<y>[,<z>]\""},
        BrokenSource{"gui/hud/hud.models", "CTL_BTN_X 20 20", "GUI_EMPTY 20 20", "GUI_EMPTY 20",
                     "the model GUI_EMPTY is there already"},
        BrokenSource{"gui/hud/PNL_PARTY_BAR.gui", "Obj_ResRef: RESREF PNL_PARTY_BAR", "Obj_ResRef: RESREF PNL_PARTY_BAX",
                     "PNL_PARTY_BAX", "the model PNL_PARTY_BAX is not there"},
        BrokenSource{"gui/hud/LOAD_SCREEN.gui", "LumString_Font: RESREF fnt_galahad14",
                     "LumString_Font: RESREF fnt_galahad15", "fnt_galahad15", "the font fnt_galahad15 is not there"},
        BrokenSource{"gui/hud/hud.needs", "model QB_BUT66 icon", "model QB_BUT65 icon", "QB_BUT65",
                     "the GUI needs the model QB_BUT65, which is not there"},
        BrokenSource{"gui/hud/hud.needs", "model pnl_compass compass default", "model pnl_compass needle default",
                     "needle", "the GUI needs the node or state needle of the model pnl_compass, which is not there"},
        BrokenSource{"gui/hud/hud.needs", "layout PNL_CHAT\n", "panel PNL_CHAT\n", "panel PNL_CHAT",
                     "a need is \"model <name> [<node or state> ...]\", \"layout <name>\", \"font <name>\", "
                     "\"texture <name>\" or \"gff <name>\""},
        BrokenSource{"gui/fonts/demo.font", "glyph A\n.###.", "glyph A\n.##x.", ".##x.",
                     "a glyph row is 5 of '#' and '.'"},
        BrokenSource{"gui/fonts/demo.font", "glyph B\n", "glyph A\n", "glyph A\n#", "the glyph A is drawn already"},
        // ---- pictures ----
        BrokenSource{"gui/chargen-sheet/chargensheet.pictures", "gui_chrsht_dex 16 16", "gui_chrsht_dex 24 16",
                     "gui_chrsht_dex 24",
                     "a picture is \"<name> <width> <height> <red> <green> <blue>\" (powers of two from 1 to 256 "
                     "texels, 0 to 255 each)"},
        BrokenSource{"gui/chargen-sheet/chargensheet.pictures", "gui_chrsht_con 16 16", "gui_chrsht_str 16 16",
                     "gui_chrsht_str 16 16 210", "the picture gui_chrsht_str is there already"},
        BrokenSource{"gui/chargen-sheet/chargensheet.needs", "texture gui_chrsht_cha", "texture gui_chrsht_chr",
                     "gui_chrsht_chr", "the GUI needs the picture gui_chrsht_chr, which is not there"},
        // ---- end pictures ----
        // A standard blueprint goes into modules that lack the demo's own resources.
        BrokenSource{"standard/qd_villager.utc", "Conversation: RESREF qd_villager", "Conversation: RESREF demo_elder",
                     "demo_elder",
                     "\"Conversation\" names demo_elder.dlg, which is not there among the standard blueprints and "
                     "the rules' scripts"},
        BrokenSource{"standard/creature.part", "ScriptDeath: RESREF\n", "ScriptDeath: RESREF demo_death\n", "demo_death",
                     "\"ScriptDeath\" names demo_death.ncs, which is not there among the standard blueprints and "
                     "the rules' scripts"},
        // The encounter of that name is no creature.
        BrokenSource{"standard/creaturepalstd.itp", "RESREF: RESREF qd_bandit", "RESREF: RESREF qd_bandits",
                     "qd_bandits", "the palette lists qd_bandits.utc, which is no standard blueprint"}
        ),
    [](const ::testing::TestParamInfo<BrokenSource>& a_info) {
        return qdv::test::CaseName(a_info.param.newText, a_info.index);
    });

// Each of the nine kinds needs its standard palette, or a module made new has nothing of it to place.
TEST_F(DemoBuildTest, EveryKindNeedsItsStandardPalette)
{
    fs::remove(m_root / "demo" / "standard" / "storepalstd.itp");
    EXPECT_FALSE(Build());
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors.front(), (m_root / "demo" / "standard" / "storepalstd.itp").string() +
                                    ": the standard palette of the kind utm is missing");
}

// The door and placeable rows of the rules name models the installation must hold: a chest row
// naming a model nobody made stops the build at that row.
TEST_F(DemoBuildTest, RulesRowsMustNameModelsOfTheInstallation)
{
    const fs::path l_rules = m_root / "rules";
    fs::copy(m_options.rules, l_rules, fs::copy_options::recursive);
    m_options.rules = l_rules;
    const fs::path l_table = m_options.rules / "placeables.2da";
    std::string l_sText = ReadText(l_table);
    const auto l_nAt = static_cast<std::ptrdiff_t>(l_sText.find("demo_chest"));
    l_sText.replace(static_cast<size_t>(l_nAt), std::string("demo_chest").size(), "demo_crate");
    WriteText(l_table, l_sText);
    EXPECT_FALSE(Build());
    const auto l_nLine = 1 + std::count(l_sText.begin(), l_sText.begin() + l_nAt, '\n');
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors.front(), l_table.string() + ":" + std::to_string(l_nLine) +
                                    ": row 1 names the model demo_crate, which is no model of the installation");
    fs::remove_all(l_rules);
    ExpectNoLeftovers();
}

// A familiar or companion kind whose blueprint of some level the rules lack, and a creature
// blueprint of the rules whose body the installation lacks, stop the build where they are named.
struct BrokenAssociate {
    std::string name;
    std::string removed;  // a blueprint of the rules taken out ("" none)
    std::string edited;   // a blueprint of the rules whose appearance becomes 9, a row the rules lack
    std::string file;     // the file of the fault, in the rules
    std::string at;       // the text of its line
    std::string message;
};

void PrintTo(const BrokenAssociate& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class DemoBuildChecksTheRulesAssociates : public DemoBuildTest,
                                          public ::testing::WithParamInterface<BrokenAssociate> {};

TEST_P(DemoBuildChecksTheRulesAssociates, AtTheLineThatNamesThem)
{
    const fs::path l_rules = m_root / "rules";
    fs::copy(m_options.rules, l_rules, fs::copy_options::recursive);
    m_options.rules = l_rules;
    if (!GetParam().removed.empty()) {
        fs::remove(l_rules / GetParam().removed);
    }
    if (!GetParam().edited.empty()) {
        std::string l_sText = ReadText(l_rules / GetParam().edited);
        const size_t l_nAt = l_sText.find("Appearance_Type: WORD 0");
        ASSERT_NE(l_nAt, std::string::npos);
        l_sText.replace(l_nAt, 23, "Appearance_Type: WORD 9");
        WriteText(l_rules / GetParam().edited, l_sText);
    }
    EXPECT_FALSE(Build());
    const std::string l_sText = ReadText(l_rules / GetParam().file);
    const size_t l_nAt = l_sText.find(GetParam().at);
    ASSERT_NE(l_nAt, std::string::npos);
    const auto l_nLine = 1 + std::count(l_sText.begin(), l_sText.begin() + static_cast<std::ptrdiff_t>(l_nAt), '\n');
    ASSERT_EQ(m_errors.size(), 1u) << (m_errors.empty() ? "" : m_errors.front());
    EXPECT_EQ(m_errors.front(),
              (l_rules / GetParam().file).string() + ":" + std::to_string(l_nLine) + ": " + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DemoBuildChecksTheRulesAssociates,
    ::testing::Values(BrokenAssociate{"MissingBlueprint", "qd_fam_cat01.utc", "", "hen_familiar.2da", "1  Cat",
                                      "row 1 names the blueprint qd_fam_cat01, which is no blueprint of the rules"},
                      BrokenAssociate{"MissingHighestLevel", "qd_com_wolf40.utc", "", "hen_companion.2da", "0  Wolf",
                                      "row 0 names the blueprint qd_com_wolf40, which is no blueprint of the rules"},
                      BrokenAssociate{"MissingTwoDigitLevel", "qd_fam_bat10.utc", "", "hen_familiar.2da", "0  Bat",
                                      "row 0 names the blueprint qd_fam_bat10, which is no blueprint of the rules"},
                      BrokenAssociate{"BodyWithoutARow", "", "qd_com_wolf03.utc", "qd_com_wolf03.utc",
                                      "Appearance_Type: WORD 9", "the appearance 9 is no row of appearance.2da"}),
    [](const ::testing::TestParamInfo<BrokenAssociate>& a_info) { return a_info.param.name; });

// The rules' rows name the sounds the demo plays: its voices, the door's and the chest's sounds and
// the footsteps on the tiles' ground. Each sound the demo's sources leave out stops the build at
// the row of the rules table that names it.
struct MissingSound {
    std::string source;  // in the demo's "sounds/"
    std::string line;    // the line of the source taken out ("" takes the whole file)
    std::string table;   // in the rules
    std::string value;   // the row's cell that names it
    std::string message;
};

void PrintTo(const MissingSound& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.table << ": " << a_case.value;
}

class DemoBuildNeedsTheRulesSounds : public DemoBuildTest, public ::testing::WithParamInterface<MissingSound> {};

TEST_P(DemoBuildNeedsTheRulesSounds, AtTheRowThatNamesThem)
{
    const fs::path l_source = m_root / "demo" / "sounds" / GetParam().source;
    if (GetParam().line.empty()) {
        fs::remove(l_source);
    } else {
        ASSERT_NO_FATAL_FAILURE(Edit("sounds/" + GetParam().source, GetParam().line + "\n", ""));
    }
    EXPECT_FALSE(Build());
    const fs::path l_table = m_options.rules / GetParam().table;
    const std::string l_sText = ReadText(l_table);
    const size_t l_nAt = l_sText.find(GetParam().value);
    ASSERT_NE(l_nAt, std::string::npos);
    const auto l_nLine = 1 + std::count(l_sText.begin(), l_sText.begin() + static_cast<std::ptrdiff_t>(l_nAt), '\n');
    ASSERT_FALSE(m_errors.empty());
    EXPECT_EQ(m_errors.front(), l_table.string() + ":" + std::to_string(l_nLine) + ": " + GetParam().message);
    ExpectNoLeftovers();
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, DemoBuildNeedsTheRulesSounds,
    ::testing::Values(
        MissingSound{"vs_goblin.soundset", "", "soundset.2da", "vs_goblin",
                     "row 2 names the sound set vs_goblin, which is no sound set of the installation"},
        MissingSound{"sounds.txt", "qd_door_open    330  400", "placeableobjsnds.2da", "qd_door_open",
                     "row 1 names the sound qd_door_open, which is no sound of the installation"},
        MissingSound{"sounds.txt", "qd_chest_use    520  150", "placeableobjsnds.2da", "qd_chest_use",
                     "row 2 names the sound qd_chest_use, which is no sound of the installation"},
        MissingSound{"sounds.txt", "cb_parry0       1200 150", "weaponsounds.2da", "cb_parry0",
                     "row 1 names the sound cb_parry0, which is no sound of the installation"},
        MissingSound{"sounds.txt", "fs_grass_n2     220  60", "footstepsounds.2da", "0  Normal",
                     "row 0 names the sound fs_grass_n2, which is no sound of the installation"}),
    [](const ::testing::TestParamInfo<MissingSound>& a_info) {
        return qdv::test::CaseName(a_info.param.table + " " + a_info.param.value, a_info.index);
    });

// The sounds, sound sets, chunks, pictures and the border table go into the base data beside the
// tiles.
TEST_F(DemoBuildTest, TheBaseDataCarriesTheSoundsTheSoundSetsAndTheBorderTable)
{
    ASSERT_TRUE(Build()) << (m_errors.empty() ? "" : m_errors.front());
    const std::string l_sKey = ReadText(m_options.target / "chitin.key");
    const auto l_has = [&](const std::string& a_sName, uint16_t a_nType) {
        std::string l_sRecord = a_sName;
        l_sRecord.resize(16, '\0');
        l_sRecord += static_cast<char>(a_nType & 0xFF);
        l_sRecord += static_cast<char>(a_nType >> 8);
        return l_sKey.find(l_sRecord) != std::string::npos;
    };
    EXPECT_TRUE(l_has("fs_grass_n0", 4));
    EXPECT_TRUE(l_has("qd_door_open", 4));
    EXPECT_TRUE(l_has("vs_demo_male", 2060));
    EXPECT_TRUE(l_has("demo_edge", 2017));
    EXPECT_TRUE(l_has("demo_edge", 2002));
    EXPECT_TRUE(l_has("cb_flesh0", 4)) << "the blade's blows";
    EXPECT_TRUE(l_has("red_m_giblet", 2002)) << "a chunk";
    EXPECT_TRUE(l_has("gui_mp_arrun15", 3)) << "a pointer";
    EXPECT_TRUE(l_has("pal_skin01", 3)) << "a colour table";
    EXPECT_TRUE(l_has("po_go_m_01_s", 3)) << "a small portrait";
    // The GUI content: models and their colours' pictures, layouts, the quick-chat menu, the font.
    EXPECT_TRUE(l_has("pnl_quick_bar", 2002));
    EXPECT_TRUE(l_has("gc_3454dc", 3)) << "the quick bar buttons' colour";
    EXPECT_TRUE(l_has("gc_3454dc", 2022));
    EXPECT_TRUE(l_has("pnl_chat", 2047));
    EXPECT_TRUE(l_has("quickchat", 2037));
    EXPECT_TRUE(l_has("fnt_dialog16x16", 3));
    EXPECT_TRUE(l_has("fnt_galahad14", 2022));
    EXPECT_NE(ReadText(m_options.target / "dialog.tlk").find("Follow me."), std::string::npos)
        << "the quick-chat phrases in the talk table";
    const std::string l_sBif = ReadText(m_options.target / "data" / "demo.bif");
    EXPECT_NE(l_sBif.find("WAVEfmt "), std::string::npos);
    EXPECT_NE(l_sBif.find(std::string("vs_male_pain") + std::string(4, '\0')), std::string::npos)
        << "the male voice's pain entry";
    // The border's blocks fade while they stand between the camera and the player.
    EXPECT_NE(l_sBif.find("node trimesh demo_edge_blocks\n  parent demo_edge\n  tilefade 1\n"), std::string::npos);
}

// The render model of each demo tile, loaded through the engine, against its grid and the walk mesh
// made from the same grid: a ray down through every cell's centre meets a block top at height 3
// exactly over the '#' cells, where the walk mesh has its wall top and no floor, and the floor at
// height 0 everywhere else.
class DemoTileModel : public ::testing::TestWithParam<const char*> {
};

// Where the segment from 10 above the point down to 1 below the ground first meets the part, and
// the surface it met; the height is 100 when it meets nothing.
// The segment test meets a face a rounding step off its plane.
constexpr float kPlaneTolerance = 1e-4f;
struct DownHit {
    float height = 100.0f;
    uint32_t surfaceBit = 0;
};
DownHit HitDown(Part* a_pPart, float a_fX, float a_fY)
{
    CHitInfo l_info(0, kHitSurfacesButTriggers, 0);
    Vector l_end{a_fX, a_fY, -1.0f};
    DownHit l_hit;
    if (a_pPart != nullptr && a_pPart->HitTest(Vector{a_fX, a_fY, 10.0f}, l_end, nullptr, &l_info, 1.0f) > 0) {
        l_hit.height = l_end.z;
        l_hit.surfaceBit = l_info.m_nSurfaceBit;
    }
    return l_hit;
}

TEST_P(DemoTileModel, BlocksStandExactlyWhereTheWalkMeshLeavesWallCells)
{
    const std::string l_sModel = GetParam();
    const fs::path l_gridFile = fs::path(QDV_SOURCE_DIR) / "data" / "demo" / "tileset" / (l_sModel + ".tile");
    const std::string l_sGrid = ReadText(l_gridFile);
    std::string l_sText;
    std::string l_sWok;
    std::string l_sError;
    ASSERT_TRUE(TileGridModel(l_sGrid, l_gridFile.string(), l_sModel, l_sText, l_sError)) << l_sError;
    ASSERT_TRUE(TileGridWalkMesh(l_sGrid, l_gridFile.string(), l_sWok, l_sError)) << l_sError;
    // The model carries the very walk mesh the installation does, under a name of its own.
    std::string l_sWalkNode = l_sWok.substr(l_sWok.find("node aabb demotile\n"));
    l_sWalkNode.replace(0, std::string("node aabb demotile\n").size(),
                        "node aabb " + l_sModel + "_wok\n  parent " + l_sModel + "\n");
    EXPECT_NE(l_sText.find(l_sWalkNode), std::string::npos);

    FILE* l_pFile = std::tmpfile();
    ASSERT_NE(l_pFile, nullptr);
    std::fwrite(l_sText.data(), 1, l_sText.size(), l_pFile);
    std::rewind(l_pFile);
    Model* l_pModel = IODispatcher::Get().LoadModelFromFile(l_pFile);
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_TRUE(l_pModel->IsTile());
    Part* l_pRoot = BuildPartTree(l_pModel->m_pRoot, nullptr);
    ASSERT_NE(l_pRoot, nullptr);
    l_pRoot->UpdateHasMeshBelow();
    // The grounds of the grid each have a mesh; the first is "<model>_floor".
    std::vector<Part*> l_grounds;
    for (const char* l_pGround : {"_floor", "_dirt", "_flagstone", "_grass"}) {
        if (Part* l_pPart = FindPart(l_pRoot, (l_sModel + l_pGround).c_str()); l_pPart != nullptr) {
            l_grounds.push_back(l_pPart);
        }
    }
    Part* l_pFloor = l_grounds.empty() ? nullptr : l_grounds.front();
    Part* l_pBlocks = FindPart(l_pRoot, (l_sModel + "_blocks").c_str());
    Part* l_pWalk = FindPart(l_pRoot, (l_sModel + "_wok").c_str());
    ASSERT_NE(l_pFloor, nullptr);
    ASSERT_NE(l_pWalk, nullptr);

    std::vector<std::string> l_rows;
    std::istringstream l_lines(l_sGrid);
    for (std::string l_sLine; std::getline(l_lines, l_sLine);) {
        // Rows are ten cells; other lines starting with '#' are comments.
        if (l_sLine.size() >= 10 && l_sLine.substr(0, 10).find_first_not_of(".:_#") == std::string::npos) {
            l_rows.push_back(l_sLine);
        }
    }
    ASSERT_EQ(l_rows.size(), 10u);
    int l_nWalls = 0;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            // The first row is the north edge; meshes lie about the tile's centre.
            const float l_fX = static_cast<float>(c) + 0.5f - 5.0f;
            const float l_fY = 9.5f - static_cast<float>(r) - 5.0f;
            const bool l_bWall = l_rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#';
            DownHit l_floor;
            for (Part* l_pGround : l_grounds) {
                const DownHit l_hit = HitDown(l_pGround, l_fX, l_fY);
                l_floor = l_hit.height < l_floor.height ? l_hit : l_floor;
            }
            l_nWalls += l_bWall ? 1 : 0;
            const DownHit l_walk = HitDown(l_pWalk, l_fX, l_fY);
            const DownHit l_block = HitDown(l_pBlocks, l_fX, l_fY);
            SCOPED_TRACE(l_sModel + " row " + std::to_string(r) + " column " + std::to_string(c));
            // The walk mesh: a wall top (material 2) over '#', a floor (material 3) elsewhere.
            EXPECT_NEAR(l_walk.height, l_bWall ? 3.0f : 0.0f, kPlaneTolerance);
            EXPECT_EQ(l_walk.surfaceBit, l_bWall ? 1u << 2 : 1u << 3);
            EXPECT_NEAR(l_block.height, l_bWall ? 3.0f : 100.0f, kPlaneTolerance);
            EXPECT_NEAR(l_floor.height, l_bWall ? 100.0f : 0.0f, kPlaneTolerance);
        }
    }
    const std::map<std::string, int> l_walls = {{"demo_pillar", 4}, {"demo_wall", 8}, {"demo_cell_sw", 17}};
    EXPECT_EQ(l_nWalls, l_walls.count(l_sModel) != 0 ? l_walls.at(l_sModel) : 0);
    EXPECT_EQ(l_pBlocks != nullptr, l_nWalls > 0);
    // The area's own walls never fade: their walk mesh stops the camera in front of them.
    EXPECT_TRUE(l_pBlocks == nullptr || (l_pBlocks->AsTriMesh() != nullptr && l_pBlocks->AsTriMesh()->m_nTileFade == 0));
    // Across every row at half the wall's height, from the west edge and from the east edge: the
    // first block in the way is met on its outer side.
    for (int r = 0; r < 10 && l_pBlocks != nullptr; ++r) {
        const std::string& l_sRow = l_rows[static_cast<size_t>(r)];
        const float l_fY = 9.5f - static_cast<float>(r) - 5.0f;
        const size_t l_nWest = l_sRow.find('#');
        const size_t l_nEast = l_sRow.rfind('#');
        for (const bool l_bFromWest : {true, false}) {
            CHitInfo l_info(0, kHitSurfacesButTriggers, 0);
            Vector l_end{l_bFromWest ? 5.5f : -5.5f, l_fY, 1.5f};
            const int l_nHits =
                l_pBlocks->HitTest(Vector{l_bFromWest ? -5.5f : 5.5f, l_fY, 1.5f}, l_end, nullptr, &l_info, 1.0f);
            SCOPED_TRACE(l_sModel + " row " + std::to_string(r) + (l_bFromWest ? " from the west" : " from the east"));
            if (l_nWest == std::string::npos) {
                EXPECT_EQ(l_nHits, 0);
                continue;
            }
            ASSERT_GT(l_nHits, 0);
            const float l_fSide = l_bFromWest ? static_cast<float>(l_nWest) - 5.0f : static_cast<float>(l_nEast) - 4.0f;
            EXPECT_NEAR(l_end.x, l_fSide, kPlaneTolerance);
        }
    }
    delete l_pRoot;
    MaxTree::Delete(l_pModel);
}

INSTANTIATE_TEST_SUITE_P(Tiles, DemoTileModel,
                         ::testing::Values("demo_floor", "demo_pillar", "demo_wall", "demo_path", "demo_cell_sw"),
                         [](const ::testing::TestParamInfo<const char*>& a_info) {
                             return qdv::test::CaseName(a_info.param, a_info.index);
                         });


// The flagstones' script sends whoever steps on them to the portal address; an address that could
// break out of the script's string is refused before anything is built.
TEST_F(DemoBuildTest, ThePortalAddressGoesIntoTheFlagstonesScriptOnly)
{
    m_options.portalAddress = "127.0.0.1:5122";
    ASSERT_TRUE(Build()) << (m_errors.empty() ? "" : m_errors.front());
    const std::string l_sModule = ReadText(m_options.target / "modules" / "demo.mod");
    EXPECT_NE(l_sModule.find("127.0.0.1:5122"), std::string::npos);
    EXPECT_EQ(ReadText(m_root / "demo" / "module" / "scripts" / "demo_stepped.nss"),
              ReadText(fs::path(QDV_SOURCE_DIR) / "data" / "demo" / "module" / "scripts" / "demo_stepped.nss"))
        << "the sources stay as they were";

    fs::remove_all(m_options.target);
    m_options.portalAddress = "1.2.3.4:5\"); DestroyObject(GetModule()); (\"";
    EXPECT_FALSE(Build());
    ASSERT_FALSE(m_errors.empty());
    EXPECT_NE(m_errors.front().find("portal address"), std::string::npos) << m_errors.front();
    EXPECT_FALSE(fs::exists(m_options.target / "modules"));
    ExpectNoLeftovers();
}

}  // namespace
}  // namespace qdv::demobuild
