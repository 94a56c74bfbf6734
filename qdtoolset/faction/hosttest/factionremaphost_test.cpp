// The game reads the faction table and the objects the faction editor wrote: on a copy of the
// demo installation, the demo's faction file through the editor's table and the game's faction
// manager, and a removal renumbered through the module's areas and blueprints, then loaded by the
// game's own module loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include "platform/path.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/factioneditor.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftmod.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/demogamecopy.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace factionremaphost_test {

namespace fs = std::filesystem;

// Fixture for both suites below: each test opens its own copy of the demo installation and closes
// it afterwards, so one test may overwrite demo.mod without the other seeing the change.
class FactionHost : public ::testing::Test, protected qdv::test::DemoGameCopy {
protected:
    void SetUp() override
    {
        // The faction editor is a QDialog, and Qt needs an application object before the first
        // widget is made.
        qdv::test::EnsureToolsetApplication();
        Open(QDV_DEMO_INSTALL, "factionremaphost");
    }
    void TearDown() override { Close(); }
    // Path of a file in the folder that holds the opened module's unpacked files. The module must
    // be open, since the folder is read from it on each call.
    std::string WorkPath(const TModule& a_module, const std::string& a_sFile) const
    {
        return qdv::path::ToNative(a_module.WorkFolder.CStr()) + "/" + a_sFile;
    }
    // Rewrites one faction field of a blueprint file in place, going around the editor, so that
    // the test decides which id the file carries before renumbering. A failed ASSERT leaves only
    // this helper; the calling test records the failure and runs on.
    static void SetBlueprintFaction(const std::string& a_sPath, const char* a_pField, uint32_t a_nFaction)
    {
        std::ifstream l_in(a_sPath, std::ios::binary);
        const std::string l_sBytes((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
        CResGFF l_gff;
        CResGFFStructRef l_top;
        ASSERT_TRUE(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())));
        l_gff.GetTopLevelStruct(&l_top);
        l_gff.m_bReplaceExisting = 1;
        // The field keeps the integer width it already has in the file, so the blueprint differs
        // from the original in its value and not in its type. The ids used here, 5 and 6, fit
        // either width.
        if (l_gff.GetFieldType(&l_top, a_pField, 0) == CResGFF::FIELD_WORD) {
            l_gff.WriteFieldWORD(&l_top, static_cast<uint16_t>(a_nFaction), a_pField);
        } else {
            l_gff.WriteFieldDWORD(&l_top, a_nFaction, a_pField);
        }
        ASSERT_TRUE(l_gff.WriteGFFToPath(CTavString(a_sPath.c_str())));
    }

    qdv::test::ScriptedPrompter m_prompter;
};

using FactionSystemServer = FactionHost;
using FactionRemapHost = FactionHost;

// Checks two things about the table: that loading and saving loses nothing, and that the game's
// manager reads the same numbers from the saved file.
TEST_F(FactionSystemServer, TheDemosTableRoundTripsAndTheGamesManagerReadsTheSameMatrix)
{
    TModule l_module;
    ASSERT_EQ(l_module.Open(CTavString(m_install.Path("modules/demo.mod").c_str())), 0);
    // The reference is loaded before anything is saved. Comparing l_again with l_copy instead
    // would not show a loss that happened while loading.
    FactionSystem l_read;
    ASSERT_TRUE(l_read.Load());
    FactionSystem l_copy;
    ASSERT_TRUE(l_copy.Load());
    ASSERT_TRUE(l_copy.Save());
    FactionSystem l_again;
    ASSERT_TRUE(l_again.Load());
    ASSERT_EQ(l_again.GetCount(), l_read.GetCount());
    for (int32_t a = 0; a < l_read.GetCount(); ++a) {
        EXPECT_EQ(l_again.GetFactionName(a), l_read.GetFactionName(a));
        EXPECT_EQ(l_again.GetParentFaction(a), l_read.GetParentFaction(a));
        EXPECT_EQ(l_again.GetGlobal(a), l_read.GetGlobal(a));
        for (int32_t b = 0; b < l_read.GetCount(); ++b) {
            EXPECT_EQ(l_again.GetReputation(a, b, false), l_read.GetReputation(a, b, false)) << a << " by " << b;
        }
    }
    EXPECT_FALSE(l_read.GetGlobal(0)) << "the demo's file sets the players' flag off";
    // The first argument is the faction being regarded and the second the one that regards it, so
    // this is faction 1's view of faction 2.
    EXPECT_EQ(l_read.GetReputation(2, 1, false), 50);

    // These are the bytes l_copy has just saved, so the game's reader is tested on the editor's
    // output and not on the file the demo came with.
    std::ifstream l_in(WorkPath(l_module, "repute.fac"), std::ios::binary);
    const std::string l_sBytes((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())));
    ASSERT_TRUE(l_gff.GetTopLevelStruct(&l_top));
    CQDSFactionManager l_manager;
    ASSERT_EQ(l_manager.ReadFactions(&l_gff, &l_top), 1);
    l_manager.ReadReputations(&l_gff, &l_top);
    // Faction 0, the players, holds no standing of its own, hence one fewer than the table's count
    // and a holder loop that starts at 1. It is still regarded by the others, so the inner loop
    // starts at 0.
    ASSERT_EQ(l_manager.GetNumStanding(), l_read.GetCount() - 1);
    for (int32_t l_nHolder = 1; l_nHolder < l_read.GetCount(); ++l_nHolder) {
        for (int32_t l_nRegarded = 0; l_nRegarded < l_read.GetCount(); ++l_nRegarded) {
            // The two classes take the pair in opposite order: the manager wants the holder first,
            // the editor's table the regarded faction first.
            EXPECT_EQ(l_manager.GetReputation(l_nHolder, l_nRegarded), l_read.GetReputation(l_nRegarded, l_nHolder, false))
                << l_nRegarded << " by " << l_nHolder;
        }
    }
}

// Follows two ids through a removal. Bandits (5, child of 1) is removed, so its goblin must end at
// 1; Outlaws (6, child of 5) survives and moves down, so its door must end at 5.
TEST_F(FactionRemapHost, ARemovedFactionsObjectsTakeItsParentInTheGame)
{
    {
        const std::string l_sArchive = m_install.Path("modules/demo.mod");
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        {
            TdlgFactionEditor l_editor(nullptr);
            // The demo's factions are 0 to 4, so the new ones get 5 and 6. The later steps rely on
            // these ids, which is why they are asserted.
            ASSERT_EQ(l_editor.Table().AddFaction(-1, CTavString("Bandits"), 1), 5);
            ASSERT_EQ(l_editor.Table().AddFaction(-1, CTavString("Outlaws"), 5), 6);
            // The factions were added straight to the table, so the dialog's lists are filled
            // again before saving.
            l_editor.FillFactionLists();
            ASSERT_TRUE(l_editor.SaveButtonClick());
        }
        SetBlueprintFaction(WorkPath(l_module, "demo_goblin.utc"), "FactionID", 5);
        SetBlueprintFaction(WorkPath(l_module, "demo_door.utd"), "Faction", 6);
        // The blueprints were changed on disk, so the resource manager reads the folder again
        // before the area is loaded by name. The same is done after the area is saved.
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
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
        ASSERT_TRUE(l_yard.Save(CTavString(WorkPath(l_module, "demo_yard.are").c_str())));
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
        {
            // A second editor is needed because renumbering works from the table as it stood when
            // the dialog opened, and that table must already hold 5 and 6.
            TdlgFactionEditor l_editor(nullptr);
            l_editor.show();
            // The remove action takes its faction from the active page, so the page is chosen
            // before the row. The answer to the confirmation is set before the action runs.
            l_editor.pcMain->setCurrentWidget(l_editor.tsAdvanced);
            l_editor.lbAdvanced->setCurrentRow(5);
            m_prompter.Answer(qdv::forms::Answer::kYes);
            l_editor.actRemoveFactionExecute();
            // Outlaws, now 5, regards the commoners (column 2) as 33.
            l_editor.lbAdvanced->clearSelection();
            for (int l_nRow : {2, 5}) {
                l_editor.lbAdvanced->item(l_nRow)->setSelected(true);
            }
            // With factions 2 and 5 selected the grid is two by two: row 1 is Outlaws and column 0
            // is faction 2.
            ASSERT_EQ(l_editor.sgAdvanced->rowCount(), 2);
            l_editor.sgAdvanced->item(1, 0)->setText(QStringLiteral("33"));
            ASSERT_TRUE(l_editor.SaveButtonClick());
        }
        // The renumbered files go back into the archive before the inner scope closes the module;
        // the game then loads that archive.
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }
    ASSERT_EQ(LoadInGame(), 0);
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    const int32_t l_nAreas = m_game.Module()->m_aAreaIds.num;
    for (int32_t i = 0; i < l_nAreas; ++i) {
        ASSERT_EQ(m_game.Module()->LoadNextArea(i, l_nAreas), 0) << "area " << i;
    }
    CQDSArea* l_pYard = m_game.Module()->GetAreaByResRef(CResRef("demo_yard"));
    ASSERT_NE(l_pYard, nullptr);
    CServerTavApp* l_pApp = GetServerTavApp();
    int l_nGoblins = 0;
    int l_nDoors = 0;
    for (int32_t i = 0; i < l_pYard->m_aGameObjects.num; ++i) {
        CQDGameObject* l_pObject = l_pApp->GetGameObject(l_pYard->m_aGameObjects[i]);
        // An id may give no object, and dynamic_cast on null gives null, so missing objects and
        // those of other kinds fall through both checks.
        CQDSObject* l_pServer = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
        if (auto* l_pCreature = dynamic_cast<CQDSCreature*>(l_pServer);
            l_pCreature != nullptr && l_pCreature->m_sTag == CTavString("demo_goblin")) {
            EXPECT_EQ(l_pCreature->GetFactionId(), 1) << "Bandits' parent";
            ++l_nGoblins;
        }
        if (auto* l_pDoor = dynamic_cast<CQDSDoor*>(l_pServer);
            l_pDoor != nullptr && l_pDoor->m_sTag == CTavString("demo_door")) {
            EXPECT_EQ(l_pDoor->m_nFactionId, 5) << "Outlaws, one lower";
            ++l_nDoors;
        }
    }
    // Without the counts, a yard that lost its goblin or door would pass, because the checks in
    // the loop would never run.
    EXPECT_EQ(l_nGoblins, 1);
    EXPECT_EQ(l_nDoors, 1);
    CQDSFactionManager* l_pFactions = l_pApp->GetFactionManager();
    ASSERT_NE(l_pFactions, nullptr);
    // Seven factions less the removed one leave six, and the players have no standing, which gives
    // 5.
    EXPECT_EQ(l_pFactions->GetNumStanding(), 5);
    // Holder first: Outlaws, under its new id 5, regards faction 2 with the 33 typed into the
    // grid.
    EXPECT_EQ(l_pFactions->GetReputation(5, 2), 33);
}

}  // namespace factionremaphost_test
