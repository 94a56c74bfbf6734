// A creature made through the creature wizard's pages over the rules' own tables, saved as a
// blueprint, loads in the server's creature loader with the classes, hit points, faction and
// starting package the wizard gave it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "qdtoolset/creaturewizard.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "servercreature/qdscreature.h"
#include "tavbase/resgff.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverstats/qdscreaturestats.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/toolsetfixture.h"

namespace {

class CreatureWizardServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        SetToolsetBaseItems(m_world.m_pRules->m_pBaseItemArray.get());
        auto* l_pHandler = new CQDSEffectListHandler;
        l_pHandler->InitializeEffects();
        m_world.m_pMaster->SetEffectListHandler(l_pHandler);
        m_world.m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        m_world.m_install.MakeDir("override");
        RebuildTwoDimArrays(nullptr);
    }
    void TearDown() override
    {
        DestroyTwoDimArrays();
        SetToolsetBaseItems(nullptr);
        m_world.DropObjects();
    }
    qdv::test::FuzzServerWorld m_world;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(CreatureWizardServer, TheBlueprintTheWizardBuiltLoadsWithItsClassesHitPointsFactionAndPackage)
{
    std::unique_ptr<TQDCreatureTemplate> l_pBlueprint;
    {
        TdlgCreatureWizard l_wizard(nullptr);
        l_wizard.WriteFile = false;
        ASSERT_GT(l_wizard.lbRacialType->count(), 0);
        l_wizard.lbRacialType->setCurrentRow(0);
        // The rules' appearances have no models: the race is applied without its preview.
        ASSERT_TRUE(l_wizard.RacialTypeNext());
        l_wizard.GoToStep(2);
        ASSERT_GT(l_wizard.ClassPage->lbClasses->count(), 0);
        l_wizard.ClassPage->lbClasses->setCurrentRow(0);
        ASSERT_TRUE(l_wizard.ClassPage->AddSelectedClass());
        l_wizard.ClassPage->SetSlotLevel(0, 2);
        ASSERT_TRUE(l_wizard.ClassLevelNext()) << m_prompter.Texts().join(QStringLiteral("|")).toStdString();
        l_wizard.SetFaction(2);
        ASSERT_TRUE(l_wizard.FactionNext());
        l_wizard.eCreatureName->setText(QStringLiteral("Sentry"));
        ASSERT_TRUE(l_wizard.NameNext());
        ASSERT_TRUE(l_wizard.FinishNext());
        l_pBlueprint = l_wizard.TakeTemplate();
    }
    ASSERT_EQ(l_pBlueprint->TemplateResRef.GetResRefStr(), CTavString("sentry"));
    ASSERT_NE(l_pBlueprint->StartingPackage, 255);
    ASSERT_NE(l_pBlueprint->Save(CTavString(m_world.m_install.Path("override/sentry.utc").c_str())), 0);
    m_world.m_pResMan->UpdateResourceDirectory("OVERRIDE:");

    auto l_pLoaded = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 0);
    ASSERT_EQ(l_pLoaded->LoadFromTemplate(CResRef("sentry"), CTavString()), 1);
    CQDSCreatureStats* l_pStats = l_pLoaded->GetCreatureStats();
    ASSERT_EQ(l_pStats->GetNumClasses(), 1);
    EXPECT_EQ(l_pStats->GetClass(0), l_pBlueprint->GetClass(0).m_nClassId);
    EXPECT_EQ(l_pStats->GetClassLevel(0, 0), 2);
    EXPECT_EQ(l_pStats->m_nStartingPackage, l_pBlueprint->StartingPackage);
    // Without a module the server keeps no factions: the file's field tells the faction.
    std::ifstream l_file(m_world.m_install.Path("override/sentry.utc"), std::ios::binary);
    const std::vector<uint8_t> l_bytes((std::istreambuf_iterator<char>(l_file)), std::istreambuf_iterator<char>());
    CResGFF l_gff;
    ASSERT_TRUE(l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())));
    CResGFFStructRef l_top;
    l_gff.GetTopLevelStruct(&l_top);
    int32_t l_bFound = 0;
    EXPECT_EQ(l_gff.ReadFieldWORD(&l_top, "FactionID", &l_bFound, 0), 2);
    EXPECT_EQ(l_pLoaded->GetMaxHitPoints(1), l_pBlueprint->MaxHitPoints);
    EXPECT_GE(l_pBlueprint->MaxHitPoints, 2) << "at least a point per level";
}

}  // namespace
