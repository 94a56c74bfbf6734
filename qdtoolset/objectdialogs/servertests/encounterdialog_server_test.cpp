// From the encounter sheet to the game: the demo's cellar rats edited through the real dialog as a
// user would (difficulty, spawn option, resets, respawns, a second creature, category, OK) on a
// copy of the demo module's work folder, then loaded by the server's own encounter loader.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../tests/demofiles.h"
#include "qdtoolset/encountercreaturelist.h"
#include "qdtoolset/encounterdialog.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "serverworld/qdsencounter.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/scriptedprompter.h"

namespace encounterdialog_server_test {

// Replaces the whole text of the field: the selection is deleted first, so an empty a_pText leaves
// the field empty. The closing Return makes the line edit report the entry as finished, for
// handlers that wait for that and not for each key.
void Type(QLineEdit* a_pEdit, const char* a_pText)
{
    a_pEdit->setFocus();
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, QString::fromLatin1(a_pText));
    QTest::keyClick(a_pEdit, Qt::Key_Return);
}

// m_world is declared first, so it is built before the options, the module and the prompter and
// destroyed after them.
class EncounterDialogServer : public ::testing::Test {
protected:
    // The table has four rows, and row 3 holds the value 6. Index and value differ there, so the
    // test can tell whether the game got the chosen row or the number behind it.
    EncounterDialogServer()
        : m_world([](qdv::test::TempInstall& r_install) {
              r_install.WriteFile("override/encdifficulty.2da", "2DA V2.0\n\n   LABEL STRREF VALUE\n0  a  5100  -2\n"
                                                                "1  b  5101  0\n2  c  5102  2\n3  d  5103  6\n");
          })
    {
    }
    void SetUp() override
    {
        qdv::test::EnsureQtApplication();
        g_pQDTOptions = &m_options;
        ASSERT_TRUE(m_world.m_install.MakeDir("modules/temp0"));
        ASSERT_TRUE(m_module.SetWorkFolder(".\\modules\\temp0"));
        // The rat is the creature the encounter already has; the goblin is the one the test adds.
        for (const auto& [l_pName, l_pType] : {std::pair{"demo_rats.ute", "UTE "}, std::pair{"demo_rat.utc", "UTC "},
                                                std::pair{"demo_goblin.utc", "UTC "}}) {
            ASSERT_TRUE(m_world.m_install.WriteFile(std::string("modules/temp0/") + l_pName,
                                                    qdv::test::DemoModuleGff(l_pName, l_pType)));
        }
        // The rescan comes after the files are written, so that the resource manager lists all
        // three.
        m_world.m_pResMan->UpdateResourceDirectory("WORKTEMP:");
    }
    void TearDown() override
    {
        // The global points into this fixture, so it is cleared before m_options goes away.
        g_pQDTOptions = nullptr;
        m_world.DropObjects();
    }
    qdv::test::FuzzServerWorld m_world;
    TQDTOptions m_options;
    TModule m_module;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(EncounterDialogServer, TheGameLoadsTheRatsAsTheSheetWroteThem)
{
    TdlgEncounterEdit l_dialog(nullptr, nullptr, false, nullptr, CResRef("demo_rats"));
    l_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
    // The answer is set up before the click that opens the chooser, because that dialog is
    // answered while the click is still being handled. The lambda returns an int, which rules out
    // the ASSERT macros; a wrong dialog is therefore recorded by EXPECT and then rejected by hand.
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pChooser = dynamic_cast<TdlgPaletteChooser*>(a_pDialog);
        EXPECT_NE(l_pChooser, nullptr);
        if (l_pChooser == nullptr) {
            return static_cast<int>(QDialog::Rejected);
        }
        l_pChooser->SelectedCategory = 2;
        return static_cast<int>(QDialog::Accepted);
    });
    QTest::mouseClick(l_dialog.bPaletteCategory, Qt::LeftButton);
    l_dialog.cbDifficulty->setCurrentIndex(3);
    l_dialog.cbSpawnOption->setCurrentIndex(0);
    // A click toggles the box, so the expected m_bReset of 1 relies on the demo encounter starting
    // with it off.
    l_dialog.xbReset->click();
    Type(l_dialog.eResetTime, "120");
    Type(l_dialog.eRespawns, "3");
    Type(l_dialog.eMaxCreatures, "5");
    // The goblin's palette item is made by hand. The tree takes ownership of it, and it has to be
    // in the tree before it can become the current item for the Add button.
    auto* l_pGoblin = new QTreeWidgetItem(QStringList{QStringLiteral("Goblin")});
    SetPaletteBlueprintData(l_pGoblin, 2027, CResRef("demo_goblin"));
    l_dialog.fraCreatureList->tvStandardCreatures->addTopLevelItem(l_pGoblin);
    l_dialog.fraCreatureList->tvStandardCreatures->setCurrentItem(l_pGoblin);
    QTest::mouseClick(l_dialog.fraCreatureList->bAddCreature, Qt::LeftButton);
    // One creature from the demo file plus the one just added.
    ASSERT_EQ(l_dialog.CreatureList().size(), 2u);
    QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
    ASSERT_EQ(l_dialog.result(), QDialog::Accepted) << m_prompter.Texts().join(QLatin1Char(' ')).toStdString();

    CQDSEncounter l_loaded;
    // Only the name is passed on, so everything checked below has travelled through the saved
    // blueprint.
    ASSERT_EQ(l_loaded.LoadFromTemplate(CResRef("demo_rats"), nullptr), 1);
    EXPECT_EQ(l_loaded.m_nRespawns, 3);
    EXPECT_EQ(l_loaded.m_nResetTime, 120);
    EXPECT_EQ(l_loaded.m_nSpawnOption, 0);
    EXPECT_EQ(l_loaded.m_bReset, 1);
    EXPECT_EQ(l_loaded.m_nDifficultyIndex, 3);
    // The difficulty itself is not a field the test typed: index 3 leads to the value 6 in the
    // table's last row.
    EXPECT_EQ(l_loaded.m_nDifficulty, 6);
    EXPECT_EQ(l_loaded.m_nMaxCreatures, 5);
    ASSERT_EQ(l_loaded.m_aCreatures.size(), 2u);
    std::vector<std::string> l_names;
    for (const CQDSEncounterCreature& l_creature : l_loaded.m_aCreatures) {
        l_names.emplace_back(l_creature.m_cResRef.GetResRefStr().CStr());
    }
    // Sorting keeps the check independent of the order in which the creatures were stored.
    std::sort(l_names.begin(), l_names.end());
    EXPECT_EQ(l_names, (std::vector<std::string>{"demo_goblin", "demo_rat"}));
}

}  // namespace encounterdialog_server_test
