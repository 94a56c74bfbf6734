// A creature made through the creature wizard's pages over the rules' own tables, saved as a
// blueprint, loads in the server's creature loader with the classes, hit points, faction and
// starting package the wizard gave it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "qdtoolset/creaturewizard.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "servercreature/qdscreature.h"
#include "tavbase/resgff.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverstats/qdscreaturestats.h"
#include "lumarin/maxtree.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/modelwriter.h"
#include "testsupport/rulesfixture.h"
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

// The race page proposes the class and level the shipped racial table gives the race
// ("ToolsetDefaultClass", "DefaultLevel"): a click on the race's name and on Next fills the first
// class slot with that class at that level. Races and classes are found by their shown names.
struct RaceProposal {
    const char* m_pName;
    int32_t m_nRace;   // row of racialtypes
    int32_t m_nClass;  // row of classes the table proposes
    int32_t m_nLevel;
};
void PrintTo(const RaceProposal& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class CreatureWizardRaceProposal : public CreatureWizardServer, public ::testing::WithParamInterface<RaceProposal> {
protected:
    // The names the wizard lists come from the rules' talk table.
    void SetUp() override
    {
        CreatureWizardServer::SetUp();
        ASSERT_TRUE(m_world.m_install.WriteFile("dialog.tlk", qdv::test::RulesTalkTableBytes()));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = &m_talk;
        // The rules installation has no models: a cube for each body of the appearance table (its
        // simple models and the part-based ones of both genders), so that the preview is built.
        for (const char* l_pModel : {"c_demo", "c_goblin", "pmd0", "pfd0", "pme0", "pfe0", "pmg0", "pfg0", "pma0", "pfa0",
                                     "pmh0", "pfh0", "pmo0", "pfo0"}) {
            Model* l_pMade = testsupport::MakeCubeModel(l_pModel);
            const std::string l_sText = testsupport::WriteTextModel(l_pMade, testsupport::ModelListForm::kCounted);
            MaxTree::Delete(l_pMade);
            ASSERT_TRUE(m_world.m_install.WriteFile(std::string("override/") + l_pModel + ".mdl", l_sText));
        }
        m_world.m_pResMan->UpdateResourceDirectory("OVERRIDE:");
        RebuildTwoDimArrays(nullptr);
    }
    void TearDown() override
    {
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        g_pTlkTable = nullptr;
        CreatureWizardServer::TearDown();
    }
    CTlkTable m_talk;
};

TEST_P(CreatureWizardRaceProposal, TheRacePageProposesTheTablesClassAndLevel)
{
    const RaceProposal& c = GetParam();
    C2DA l_races{CResRef("racialtypes")};
    C2DA l_classes{CResRef("classes")};
    ASSERT_EQ(l_races.Load2DArray(), 1);
    ASSERT_EQ(l_classes.Load2DArray(), 1);
    int32_t l_nRaceName = 0;
    int32_t l_nClassName = 0;
    ASSERT_TRUE(l_races.GetINTEntry(c.m_nRace, CTavString("Name"), l_nRaceName));
    ASSERT_TRUE(l_classes.GetINTEntry(c.m_nClass, CTavString("Name"), l_nClassName));
    const QString l_sRace = QString::fromLatin1(GetTlkString(l_nRaceName).CStr());
    const QString l_sClass = QString::fromLatin1(GetTlkString(l_nClassName).CStr());
    ASSERT_FALSE(l_sRace.isEmpty());
    TdlgCreatureWizard l_wizard(nullptr);
    l_wizard.WriteFile = false;
    l_wizard.show();
    QTest::mouseClick(l_wizard.bNext, Qt::LeftButton);
    ASSERT_EQ(l_wizard.GetCurrentStep(), 1);
    const auto l_found = l_wizard.lbRacialType->findItems(l_sRace, Qt::MatchExactly);
    ASSERT_FALSE(l_found.isEmpty()) << l_sRace.toStdString();
    QListWidget* l_pList = l_wizard.lbRacialType;
    l_pList->scrollToItem(l_found.front());
    QTest::mouseClick(l_pList->viewport(), Qt::LeftButton, {}, l_pList->visualItemRect(l_found.front()).center());
    ASSERT_EQ(l_pList->currentItem(), l_found.front());
    QTest::mouseClick(l_wizard.bNext, Qt::LeftButton);
    ASSERT_EQ(l_wizard.GetCurrentStep(), 2) << m_prompter.Texts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(l_wizard.ClassPage->eClass[0]->text(), l_sClass);
    EXPECT_EQ(l_wizard.ClassPage->SlotLevel(0), c.m_nLevel);
    EXPECT_TRUE(l_wizard.ClassPage->eClass[1]->text().isEmpty());
}

// Rows of the shipped tables: racialtypes 1 elf, 6 human, 8 goblin; classes 4 fighter, 8 rogue,
// 10 wizard.
INSTANTIATE_TEST_SUITE_P(Races, CreatureWizardRaceProposal,
                         ::testing::Values(RaceProposal{"HumanFighter", 6, 4, 1}, RaceProposal{"ElfWizard", 1, 10, 1},
                                           RaceProposal{"GoblinRogueOfTheSecondLevel", 8, 8, 2}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace
