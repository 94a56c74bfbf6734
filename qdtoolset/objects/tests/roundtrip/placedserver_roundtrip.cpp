// From the editor to the game: the demo's placeable, trigger, encounter and waypoint blueprints
// read by the editor's classes, given a new script and a new tag, saved, and loaded by the
// server's own loaders, which must see the edit.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qddemobuild/gfftext.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/resgff.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/scriptedprompter.h"

namespace placedserver_roundtrip {

// A file that cannot be opened gives an empty string, not an error. The include reader in
// DemoBytes relies on this to report a missing part.
std::string DemoText(const std::string& a_sName)
{
    std::ifstream l_file(std::string(QDV_SOURCE_DIR) + "/data/demo/module/" + a_sName, std::ios::binary);
    std::stringstream l_text;
    l_text << l_file.rdbuf();
    return l_text.str();
}

// The demo text resource as GFF bytes of the file type, through the demo builder's reader.
std::vector<uint8_t> DemoBytes(const std::string& a_sName, const char* a_pFileType)
{
    qdv::demobuild::GffTextNode l_root;
    std::string l_sError;
    // Included parts are looked up in the same demo folder as the main file. An empty part counts
    // as missing.
    const qdv::demobuild::GffIncludeReader l_include = [](const std::string& a_sPart, std::string& r_sText,
                                                          std::string& r_sShownName) {
        r_sText = DemoText(a_sPart);
        r_sShownName = a_sPart;
        return !r_sText.empty();
    };
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
    // failure the function goes on and may return unusable bytes, which the ASSERT in Read then
    // catches.
    EXPECT_TRUE(qdv::demobuild::ParseGffText(DemoText(a_sName), a_sName, l_include, l_root, l_sError)) << l_sError;
    CResGFF l_gff;
    EXPECT_TRUE(qdv::demobuild::WriteGffTree(l_root, a_pFileType, l_gff, l_sError)) << l_sError;
    std::vector<uint8_t> l_bytes;
    EXPECT_TRUE(l_gff.SaveToBuffer(l_bytes));
    return l_bytes;
}

// Gives the tests their common path: Read fills an editor blueprint from the demo text, the test
// changes it, and Save puts it where the server's loaders look. The tests differ only in the
// blueprint class, the fields changed and the loader called.
class ToolsetPlacedServerRoundTrip : public ::testing::Test {
protected:
    // Save writes into this folder, so it has to exist before the test body runs.
    void SetUp() override { m_world.m_install.MakeDir("override"); }
    void TearDown() override { m_world.DropObjects(); }
    // The demo blueprint read into the editor's blueprint.
    template <class Blueprint>
    void Read(const char* a_pFile, const char* a_pFileType, Blueprint& r_blueprint)
    {
        // Held in a local, so the memory given to LoadFromMemory is still valid while ReadGFF
        // runs.
        const std::vector<uint8_t> l_bytes = DemoBytes(a_pFile, a_pFileType);
        CResGFF l_gff;
        ASSERT_TRUE(l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())));
        r_blueprint.ReadGFF(&l_gff);
    }
    template <class Blueprint>
    void Save(Blueprint& r_blueprint, const std::string& a_sFile)
    {
        ASSERT_NE(r_blueprint.Save(CTavString(m_world.m_install.Path("override/" + a_sFile).c_str())), 0);
        // The server loads by resource name, so the folder is read again once the file is there.
        // Without this step the loader could miss the edited blueprint.
        m_world.m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    }
    qdv::test::FuzzServerWorld m_world;
    // The editor's messages (an inventory item whose blueprint is elsewhere) are answered here.
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(ToolsetPlacedServerRoundTrip, AnEditedChestLoadsInTheServer)
{
    TQDPlaceableTemplate l_chest;
    Read("demo_chest.utp", "UTP ", l_chest);
    // This value comes from the demo file. Checking it before the edit shows that the file was
    // really read, and a change to the demo data needs a change here.
    EXPECT_EQ(l_chest.Useable, 1);
    l_chest.OnUsed = CResRef("chest_opened");
    l_chest.Tag = "old_chest";
    Save(l_chest, "demo_chest.utp");
    // Loaded by the name given to Save, without the extension, so the two must agree.
    CQDSPlaceable l_loaded;
    ASSERT_EQ(l_loaded.LoadFromTemplate(CTavString("demo_chest"), CTavString()), 1);
    EXPECT_EQ(std::string(l_loaded.m_sScripts[CQDSPlaceable::SCRIPT_USED].CStr()), "chest_opened");
    EXPECT_EQ(std::string(l_loaded.m_sTag.CStr()), "old_chest");
    // The edit did not touch this field; it must come through the save with the value read above.
    EXPECT_EQ(l_loaded.m_bUseable, 1);
    EXPECT_EQ(l_loaded.m_bHasInventory, 1);
}

TEST_F(ToolsetPlacedServerRoundTrip, AnEditedTriggerLoadsInTheServer)
{
    TQDTriggerTemplate l_trigger;
    Read("demo_trigger.utt", "UTT ", l_trigger);
    // Proves that the demo file was read, as a blueprint left at its defaults might still pass the
    // later checks.
    EXPECT_EQ(l_trigger.Cursor, 9);
    l_trigger.ScriptOnExit = CResRef("stepped_off");
    l_trigger.Tag = "flagstones";
    Save(l_trigger, "demo_trigger.utt");
    CQDSTrigger l_loaded;
    ASSERT_EQ(l_loaded.LoadFromTemplate(CTavString("demo_trigger")), 1);
    EXPECT_EQ(std::string(l_loaded.GetScript(CQDSTrigger::SCRIPT_EXIT)->CStr()), "stepped_off");
    // The enter script is the demo file's own. Changing the exit script must not disturb it.
    EXPECT_EQ(std::string(l_loaded.GetScript(CQDSTrigger::SCRIPT_ENTER)->CStr()), "demo_stepped");
    EXPECT_EQ(std::string(l_loaded.m_sTag.CStr()), "flagstones");
}

TEST_F(ToolsetPlacedServerRoundTrip, AnEditedEncounterLoadsInTheServerWithItsCreatures)
{
    TQDEncounterTemplate l_rats;
    // The rat's blueprint is not where the editor looks: its entry is kept as the file had it.
    Read("demo_rats.ute", "UTE ", l_rats);
    ASSERT_EQ(l_rats.m_lCreatures->size(), 1u);
    // Zero means that at least one creature blueprint was not found, which is expected here.
    EXPECT_EQ(l_rats.m_bAllResolved, 0);
    l_rats.OnExhausted = CResRef("rats_gone");
    l_rats.Tag = "cellar_rats";
    Save(l_rats, "demo_rats.ute");
    CQDSEncounter l_loaded;
    ASSERT_EQ(l_loaded.LoadFromTemplate(CResRef("demo_rats"), nullptr), 1);
    EXPECT_EQ(std::string(l_loaded.m_sScripts[CQDSEncounter::SCRIPT_ON_EXHAUSTED].CStr()), "rats_gone");
    EXPECT_EQ(std::string(l_loaded.m_sTag.CStr()), "cellar_rats");
    // Although the editor could not find the rat's blueprint, its entry must reach the server with
    // name and challenge rating unchanged, 0.5 in the demo file.
    ASSERT_EQ(l_loaded.m_aCreatures.size(), 1u);
    EXPECT_EQ(std::string(l_loaded.m_aCreatures[0].m_cResRef.GetResRefStr().CStr()), "demo_rat");
    EXPECT_FLOAT_EQ(l_loaded.m_aCreatures[0].m_fCR, 0.5f);
    // Another value from the demo file that the edit left alone.
    EXPECT_EQ(l_loaded.m_nMaxCreatures, 2);
}

TEST_F(ToolsetPlacedServerRoundTrip, AnEditedWaypointLoadsInTheServer)
{
    TQDWaypointTemplate l_gate;
    Read("demo_wp_gate.utw", "UTW ", l_gate);
    l_gate.Tag = "wp_gate_new";
    // Both flags are set together with a text. The server side is checked for the two flags and
    // the tag, not for the text.
    l_gate.HasMapNote = 1;
    l_gate.MapNoteEnabled = 1;
    l_gate.MapNote.AddString(0, CTavString("The gate"));
    Save(l_gate, "demo_wp_gate.utw");
    CQDSWaypoint l_loaded;
    ASSERT_EQ(l_loaded.LoadFromTemplate(CTavString("demo_wp_gate"), CTavString()), 1);
    EXPECT_EQ(std::string(l_loaded.m_sTag.CStr()), "wp_gate_new");
    EXPECT_EQ(l_loaded.m_bHasMapNote, 1);
    EXPECT_EQ(l_loaded.m_bMapNoteEnabled, 1);
}

}  // namespace placedserver_roundtrip
