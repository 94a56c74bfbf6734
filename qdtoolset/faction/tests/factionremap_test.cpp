// OK in the faction editor on a copy of the demo module: the faction file is written first, then
// every creature, encounter, door, placeable and trigger of the areas and the blueprints follows
// the new numbering; Cancel and a failed faction file leave every file as it was.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../objectdialogs/tests/demofiles.h"
#include "factionfixture.h"
#include "platform/safewrite.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/factioneditor.h"
#include "qdtoolset/factionselectionform.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "tavbase/resgff.h"

namespace factionremap_test {

namespace fs = std::filesystem;

// Checks what pressing OK or Cancel in the faction editor does to the files of a module.
// FactionRemap copies the demo files into the work folder, FirstSession adds and saves two
// factions and gives objects to them, and RemoveBandits removes one in a second editor. The tests
// then end that session in different ways and compare files with what was read before it. Faction
// numbers are read straight from the GFF bytes, so the checks do not lean on the editor's own
// view. One test calls the remapping directly, without pressing a button.
struct DemoFile {
    const char* pName;
    const char* pType;
};
// The second text is the four-character GFF type, so three-letter types end in a space.
constexpr DemoFile kDemoFiles[] = {
    {"repute.fac", "FAC "},       {"demo_yard.git", "GIT "},   {"demo_cellar.git", "GIT "},
    {"demo_goblin.utc", "UTC "},  {"demo_elder.utc", "UTC "},  {"demo_guard.utc", "UTC "},
    {"demo_merchant.utc", "UTC "}, {"demo_rat.utc", "UTC "},   {"demo_rats.ute", "UTE "},
    {"demo_door.utd", "UTD "},    {"demo_door_up.utd", "UTD "}, {"demo_chest.utp", "UTP "},
    {"demo_trigger.utt", "UTT "},
};

// The GIT lists and their faction fields.
constexpr std::pair<const char*, const char*> kGitLists[] = {
    {"Creature List", "FactionID"}, {"Encounter List", "Faction"}, {"Door List", "Faction"},
    {"Placeable List", "Faction"},  {"TriggerList", "Faction"},
};

// Fixture for the two-session tests. After FirstSession the saved table has seven factions: the
// defaults 0 to 4, Bandits as 5 and Outlaws as 6 with Bandits as parent. RemoveBandits then leaves
// six in the editor's table, with nothing written until OK.
class FactionRemap : public qdv::test::FactionFixture {
protected:
    void SetUp() override
    {
        // The base class builds the installation and the module, so it must run before files are
        // written into the work folder.
        FactionFixture::SetUp();
        for (const DemoFile& r_file : kDemoFiles) {
            ASSERT_TRUE(WriteWorkFile(r_file.pName, qdv::test::DemoModuleGff(r_file.pName, r_file.pType)))
                << r_file.pName;
        }
    }
    std::string WorkPath(const std::string& a_sName) const
    {
        return m_install.Path(std::string(kWorkFolder) + "/" + a_sName);
    }
    // Every file of the work folder, by name.
    std::map<std::string, std::string> Snapshot() const
    {
        // Names and full contents go into the map, so comparing two snapshots catches a file that
        // was added, removed or altered.
        std::map<std::string, std::string> l_files;
        for (const auto& r_entry : fs::directory_iterator(m_install.Path(kWorkFolder))) {
            l_files[r_entry.path().filename().string()] = ReadWorkFile(r_entry.path().filename().string());
        }
        return l_files;
    }
    // The faction of each object of the area file, list by list, in list order.
    std::map<std::string, std::vector<uint32_t>> AreaFactions(const std::string& a_sName) const
    {
        std::map<std::string, std::vector<uint32_t>> l_factions;
        const std::string l_sBytes = ReadWorkFile(a_sName);
        CResGFF l_gff;
        CResGFFStructRef l_top;
        EXPECT_TRUE(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())));
        EXPECT_TRUE(l_gff.GetTopLevelStruct(&l_top));
        for (const auto& [l_pList, l_pField] : kGitLists) {
            CResGFFListRef l_list;
            // The entry is made before the list is looked up, so an area without that list yields
            // an empty vector and later at() calls find the key.
            std::vector<uint32_t>& r_values = l_factions[l_pList];
            if (!l_gff.GetList(&l_list, &l_top, l_pList)) {
                continue;
            }
            for (uint32_t i = 0; i < l_gff.GetListCount(&l_list); ++i) {
                CResGFFStructRef l_element;
                l_gff.GetListElement(&l_element, &l_list, i);
                int32_t l_bFound = 0;
                // The field may be stored as a WORD or a DWORD, so the stored type decides which
                // reader is used.
                r_values.push_back(l_gff.GetFieldType(&l_element, l_pField, 0) == CResGFF::FIELD_WORD
                                       ? l_gff.ReadFieldWORD(&l_element, l_pField, &l_bFound, 0)
                                       : l_gff.ReadFieldDWORD(&l_element, l_pField, &l_bFound, 0));
                // Without this check, an object lacking the field could pass for a member of
                // faction 0, the default handed to the readers.
                EXPECT_TRUE(l_bFound) << a_sName << " " << l_pList << " " << i;
            }
        }
        return l_factions;
    }
    uint32_t BlueprintFaction(const std::string& a_sName) const
    {
        const std::string l_sBytes = ReadWorkFile(a_sName);
        CResGFF l_gff;
        CResGFFStructRef l_top;
        EXPECT_TRUE(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())));
        l_gff.GetTopLevelStruct(&l_top);
        int32_t l_bFound = 0;
        // Creature blueprints name the field FactionID, the other kinds used here Faction.
        const char* l_pField = a_sName.ends_with(".utc") ? "FactionID" : "Faction";
        return l_gff.GetFieldType(&l_top, l_pField, 0) == CResGFF::FIELD_WORD
                   ? l_gff.ReadFieldWORD(&l_top, l_pField, &l_bFound, 0)
                   : l_gff.ReadFieldDWORD(&l_top, l_pField, &l_bFound, 0);
    }
    void SetBlueprintFaction(const std::string& a_sName, uint32_t a_nFaction)
    {
        const std::string l_sBytes = ReadWorkFile(a_sName);
        CResGFF l_gff;
        CResGFFStructRef l_top;
        ASSERT_TRUE(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())));
        l_gff.GetTopLevelStruct(&l_top);
        l_gff.m_bReplaceExisting = 1;
        // Creatures take a 16-bit field and the others a 32-bit one, under the same names that
        // BlueprintFaction reads.
        if (a_sName.ends_with(".utc")) {
            l_gff.WriteFieldWORD(&l_top, static_cast<uint16_t>(a_nFaction), "FactionID");
        } else {
            l_gff.WriteFieldDWORD(&l_top, a_nFaction, "Faction");
        }
        ASSERT_TRUE(l_gff.WriteGFFToPath(CTavString(WorkPath(a_sName).c_str())));
    }
    // The first session: "Bandits" (parent Hostile) through the picker, "Outlaws" deriving from
    // it, a grid value typed, OK; then the goblin joins the bandits and the door the outlaws.
    void FirstSession()
    {
        TdlgFactionEditor l_editor(nullptr);
        // The script types only a name and leaves the parent as the picker offers it.
        m_prompter.AnswerDialog([](QDialog* a_pDialog) {
            auto* l_pPicker = static_cast<TdlgFactionSelect*>(a_pDialog);
            QTest::keyClicks(l_pPicker->eName, QStringLiteral("Bandits"));
            return int(QDialog::Accepted);
        });
        l_editor.actAddFactionExecute();
        ASSERT_EQ(l_editor.Table().FindFactionByName(CTavString("Bandits")), 5);
        l_editor.Table().AddFaction(-1, CTavString("Outlaws"), 5);
        // Outlaws went straight into the table, past the editor's actions, so the lists are filled
        // again to include it.
        l_editor.FillFactionLists();
        // Outlaws will move from 6 to 5 in the second session, where this value must turn up as
        // the pair (2, 5).
        l_editor.Table().SetReputation(2, 6, 37);
        ASSERT_TRUE(l_editor.SaveButtonClick());
        // The objects join only after the save, when factions 5 and 6 exist in the file.
        SetBlueprintFaction("demo_goblin.utc", 5);
        SetBlueprintFaction("demo_door.utd", 6);
        // The blueprints were written straight to disk, so the folder is scanned again before the
        // area is loaded by name.
        RescanWorkFolder();
        TGITFile l_yard;
        l_yard.Load(CResRef("demo_yard"));
        for (const auto& r_creature : l_yard.Creatures) {
            if (r_creature->TemplateResRef == CResRef("demo_goblin")) {
                r_creature->FactionID = 5;
            }
        }
        for (const auto& r_door : l_yard.Doors) {
            if (r_door->TemplateResRef == CResRef("demo_door")) {
                r_door->Faction = 6;
            }
        }
        // The path given names the .are, yet the changed creatures and doors are read back from
        // demo_yard.git.
        ASSERT_TRUE(l_yard.Save(CTavString(WorkPath("demo_yard.are").c_str())));
        RescanWorkFolder();
    }
    // The second session up to OK: "Bandits" removed on the Advanced page.
    void RemoveBandits(TdlgFactionEditor& r_editor)
    {
        r_editor.pcMain->setCurrentWidget(r_editor.tsAdvanced);
        // Row 5 of the advanced list is Bandits. The Yes has to be queued first, as the removal
        // asks for confirmation.
        r_editor.lbAdvanced->setCurrentRow(5);
        m_prompter.Answer(qdv::forms::Answer::kYes);
        r_editor.actRemoveFactionExecute();
        ASSERT_EQ(r_editor.Table().GetCount(), 6);
    }
};

// Follows one removal through OK into the areas, the blueprints and the saved faction file. The
// lists are recorded between the two sessions, as the old ids are needed to work out the new ones.
TEST_F(FactionRemap, RemovingAFactionMovesItsObjectsToItsParentAndLowersTheHigherIds)
{
    FirstSession();
    const std::map<std::string, std::vector<uint32_t>> l_yardBefore = AreaFactions("demo_yard.git");
    const std::map<std::string, std::vector<uint32_t>> l_cellarBefore = AreaFactions("demo_cellar.git");
    const size_t l_goblinSize = ReadWorkFile("demo_goblin.utc").size();
    {
        TdlgFactionEditor l_editor(nullptr);
        l_editor.show();
        RemoveBandits(l_editor);
        QTest::mouseClick(l_editor.bOk, Qt::LeftButton);
        EXPECT_EQ(l_editor.result(), QDialog::Accepted);
    }
    // The expected mapping is written out here, apart from the editor's RemapFactionId: 5 becomes
    // its parent 1, 6 becomes 5, and 0 to 4 stay as they are.
    const auto l_remap = [](uint32_t a_nFaction) { return a_nFaction == 5 ? 1u : (a_nFaction > 5 ? a_nFaction - 1 : a_nFaction); };
    for (const auto& [l_sName, l_before] : {std::pair{std::string("demo_yard.git"), l_yardBefore},
                                            std::pair{std::string("demo_cellar.git"), l_cellarBefore}}) {
        const std::map<std::string, std::vector<uint32_t>> l_after = AreaFactions(l_sName);
        for (const auto& [l_sList, l_values] : l_before) {
            // Equal sizes are asserted first, because the loop indexes both vectors with the same
            // i.
            ASSERT_EQ(l_after.at(l_sList).size(), l_values.size()) << l_sName << " " << l_sList;
            for (size_t i = 0; i < l_values.size(); ++i) {
                EXPECT_EQ(l_after.at(l_sList)[i], l_remap(l_values[i])) << l_sName << " " << l_sList << " " << i;
            }
        }
    }
    // Shows that the area did hold a bandit; without one the loop above would never exercise the
    // move to the parent.
    EXPECT_EQ(l_yardBefore.at("Creature List")[0], 5u) << "the goblin was a bandit";
    EXPECT_EQ(BlueprintFaction("demo_goblin.utc"), 1u);
    EXPECT_EQ(ReadWorkFile("demo_goblin.utc").size(), l_goblinSize) << "the field overwritten, none added";
    // The door belonged to Outlaws, which keeps its members and only drops from 6 to 5.
    EXPECT_EQ(BlueprintFaction("demo_door.utd"), 5u);
    EXPECT_EQ(BlueprintFaction("demo_elder.utc"), 2u);
    EXPECT_EQ(BlueprintFaction("demo_guard.utc"), 4u);
    // These belong to faction 1, which lies below the removed id and so keeps its number.
    for (const char* l_pOne : {"demo_rats.ute", "demo_door_up.utd", "demo_chest.utp", "demo_trigger.utt"}) {
        EXPECT_EQ(BlueprintFaction(l_pOne), 1u) << l_pOne;
    }
    FactionSystem l_saved;
    // A separate table is loaded from disk, so what follows checks the saved file and not the
    // editor's memory.
    ASSERT_TRUE(l_saved.Load());
    ASSERT_EQ(l_saved.GetCount(), 6);
    EXPECT_EQ(l_saved.GetFactionName(5), CTavString("Outlaws"));
    EXPECT_EQ(l_saved.GetParentFaction(5), 1) << "the removed parent's own parent";
    EXPECT_EQ(l_saved.GetReputation(2, 5, false), 37);
}

// Builds the chain Loners 5, Hermits 6 under Loners and Monks 7 under Hermits, then removes the
// middle one and after it the top one.
TEST_F(FactionRemap, AFactionWithoutASurvivingAncestorGivesFactionOne)
{
    FactionSystem l_table;
    l_table.Load();
    l_table.AddFaction(-1, CTavString("Loners"), -1);
    l_table.AddFaction(-1, CTavString("Hermits"), 5);
    l_table.AddFaction(-1, CTavString("Monks"), 6);
    ASSERT_TRUE(l_table.Save());
    TdlgFactionEditor l_editor(nullptr);
    // RecordRemoval has to come before RemoveFaction: once 6 is gone, Monks moves down and takes
    // that number.
    l_editor.RecordRemoval(6);
    l_editor.Table().RemoveFaction(6);
    l_editor.RecordRemoval(5);
    l_editor.Table().RemoveFaction(5);
    EXPECT_EQ(l_editor.Table().GetParentFaction(5), -1) << "Monks, now 5, took the parents up the chain";
    ASSERT_EQ(l_editor.Removals().size(), 2u);
    // The entries stand in order of id although 6 was recorded first, and they keep the ids from
    // when the editor was opened.
    EXPECT_EQ(l_editor.Removals()[0].nId, 5);
    EXPECT_EQ(l_editor.Removals()[1].nId, 6);
    EXPECT_EQ(l_editor.Removals()[0].nParent, -1);
    EXPECT_EQ(l_editor.Removals()[1].nParent, 5) << "Hermits went first, under Loners";
    struct Case {
        int32_t nOpening;
        int32_t nSaved;
    };
    // 6 leads to its parent 5, which is removed as well and has no parent, so both end at 1. 7
    // lies above two removed ids and becomes 5. 9, which is beyond the table, is lowered by two
    // just the same, and -1 gives 1.
    for (const Case& r_case : {Case{0, 0}, Case{4, 4}, Case{5, 1}, Case{6, 1}, Case{7, 5}, Case{9, 7}, Case{-1, 1}}) {
        EXPECT_EQ(l_editor.RemapFactionId(r_case.nOpening), r_case.nSaved) << r_case.nOpening;
    }
}

// The removal changes only the editor's own table, so Cancel has nothing to undo on disk.
TEST_F(FactionRemap, CancelLeavesEveryFileByteForByte)
{
    FirstSession();
    const std::map<std::string, std::string> l_before = Snapshot();
    {
        TdlgFactionEditor l_editor(nullptr);
        l_editor.show();
        RemoveBandits(l_editor);
        QTest::mouseClick(l_editor.bCancel, Qt::LeftButton);
        EXPECT_EQ(l_editor.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Snapshot(), l_before);
}

// The new ids are meaningless without the new faction file, so objects may be renumbered only once
// that file has been written.
TEST_F(FactionRemap, AFactionFileThatCannotBeWrittenTouchesNoAreaOrBlueprint)
{
    FirstSession();
    const std::map<std::string, std::string> l_before = Snapshot();
    TdlgFactionEditor l_editor(nullptr);
    l_editor.show();
    RemoveBandits(l_editor);
    {
        // The forced rename failure lasts only for this block, so it covers the click on OK and is
        // over before the checks. The editor lives outside the block because it must still be open
        // afterwards.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kRename);
        QTest::mouseClick(l_editor.bOk, Qt::LeftButton);
    }
    EXPECT_TRUE(l_editor.isVisible()) << "the dialog stays open";
    ASSERT_FALSE(m_prompter.Prompts().empty());
    EXPECT_EQ(m_prompter.Prompts().back().sText, QStringLiteral("#8129 Repute.fac"));
    EXPECT_EQ(Snapshot(), l_before);
}

// No faction is removed here, yet OK still opens the blueprints and reports the two it cannot use.
TEST_F(FactionRemap, ABlueprintThatDoesNotLoadIsReportedAndLeftAsItIs)
{
    ASSERT_TRUE(WriteWorkFile("broken.utc", "not a blueprint"));
    // The contents are a valid door under a placeable's extension, so the file parses but has the
    // wrong type. The upper-case extension also checks that the search for blueprints does not
    // depend on case.
    ASSERT_TRUE(WriteWorkFile("mislabelled.UTP", qdv::test::DemoModuleGff("demo_door.utd", "UTD ")));
    const std::string l_sMislabelled = ReadWorkFile("mislabelled.UTP");
    TdlgFactionEditor l_editor(nullptr);
    l_editor.show();
    QTest::mouseClick(l_editor.bOk, Qt::LeftButton);
    EXPECT_EQ(l_editor.result(), QDialog::Accepted);
    // Both files are named in a single message, and the dialog still closes as accepted.
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.contains(QStringLiteral("broken.utc")));
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.contains(QStringLiteral("mislabelled.UTP")));
    EXPECT_EQ(ReadWorkFile("broken.utc"), "not a blueprint");
    EXPECT_EQ(ReadWorkFile("mislabelled.UTP"), l_sMislabelled);
}

}  // namespace factionremap_test
