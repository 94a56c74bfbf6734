// The game reads what the creature sheet writes: a creature blueprint edited in the sheet inside
// the demo module and saved with the module is loaded by the server's creature from the saved
// module with the sheet's strength, hit points, class level, skill rank, feat, spawn script and
// faction.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "platform/os.h"
#include "platform/path.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtitem.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/demogamecopy.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace {

namespace fs = std::filesystem;

class CreatureSheetServerLoad : public ::testing::Test, protected qdv::test::DemoGameCopy {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        Open(QDV_DEMO_INSTALL, "creaturesheetserverload");
    }
    void TearDown() override { Close(); }

    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(CreatureSheetServerLoad, TheServerLoadsTheBlueprintTheSheetWroteIntoTheDemoModule)
{
    const std::string l_sArchive = m_install.Path("modules/demo.mod");
    int32_t l_nSkill = 0;
    {
        // The editor reads the rules of the installation's key table.
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
        CQDBaseItemArray l_baseItems;
        l_baseItems.Load();
        SetToolsetBaseItems(&l_baseItems);
        RebuildTwoDimArrays(nullptr);
        {
            TdlgCreatureEdit l_sheet(nullptr, false, false, nullptr, nullptr);
            l_sheet.SetIsInstance(false);
            l_sheet.SetResRef(CResRef("demo_goblin"), true);
            l_sheet.SetFolder(l_module.WorkFolder);
            l_sheet.FormShow();
            ASSERT_TRUE(l_sheet.IsLoaded());
            l_sheet.PaletteId = 1;
            l_sheet.PortraitId = 1;
            l_sheet.eAbility[0]->setText(QStringLiteral("18"));
            Q_EMIT l_sheet.eAbility[0]->editingFinished();
            l_sheet.cbClass[0]->setCurrentIndex(l_sheet.cbClass[0]->findData(5));
            l_sheet.eClassLevel[0]->setText(QStringLiteral("2"));
            Q_EMIT l_sheet.eClassLevel[0]->editingFinished();
            l_sheet.eHitPoints->setText(QStringLiteral("12"));
            Q_EMIT l_sheet.eHitPoints->editingFinished();
            ASSERT_GT(l_sheet.sgSkills->rowCount(), 0);
            l_sheet.sgSkills->item(0, 1)->setText(QStringLiteral("3"));
            l_sheet.SetFeatSelected(0, true);
            l_sheet.cbScript[8]->setEditText(QStringLiteral("demo_spawn"));
            l_sheet.FactionId = 4;
            QTest::mouseClick(l_sheet.bOK, Qt::LeftButton);
            ASSERT_EQ(l_sheet.result(), QDialog::Accepted) << m_prompter.Texts().join(QLatin1Char('|')).toStdString();
            ASSERT_NE(l_sheet.SavedBlueprint, nullptr);
            EXPECT_EQ(l_sheet.SavedBlueprint->GetSkillRank(l_sheet.SkillRankRefs[0]), 3);
            EXPECT_TRUE(l_sheet.SavedBlueprint->HasFeat(0));
            l_nSkill = l_sheet.SkillRankRefs[0];
        }
        DestroyTwoDimArrays();
        SetToolsetBaseItems(nullptr);
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }

    ASSERT_EQ(LoadInGame(), 0);
    // The server's rules: those of the installation.
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    CQDRules l_rules;
    l_rules.LoadFeats();
    l_rules.LoadSkills();
    l_rules.LoadClasses();
    l_rules.LoadRaces();
    CQDRules* l_pFormerRules = g_pRules;
    g_pRules = &l_rules;
    auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
    ASSERT_EQ(l_pCreature->LoadFromTemplate(CResRef("demo_goblin"), CTavString()), 1);
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    EXPECT_EQ(r_stats.m_aAbilityScores[0], 18);
    EXPECT_EQ(l_pCreature->m_nBaseMaxHitPoints, 12);
    EXPECT_EQ(r_stats.GetClassLevelById(4), 2);
    EXPECT_EQ(r_stats.GetBaseSkillRank(static_cast<uint16_t>(l_nSkill)), 3);
    EXPECT_NE(r_stats.HasFeat(0), 0);
    EXPECT_EQ(std::string(l_pCreature->m_sScripts[8].CStr()), "demo_spawn");
    EXPECT_EQ(r_stats.m_nOriginalFactionId, 4);
    delete l_pCreature;
    g_pRules = l_pFormerRules;
}

}  // namespace
