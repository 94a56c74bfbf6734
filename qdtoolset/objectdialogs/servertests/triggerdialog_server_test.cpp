// From the trigger sheet to the game: a new trap blueprint made through the real dialog as a user
// would (kind, trap type, detection DC, category, OK), loaded by the server's own trigger loader.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

#include "qdtoolset/numberedit.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/trapframe.h"
#include "qdtoolset/triggerdialog.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdsworldobjects.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/scriptedprompter.h"

namespace triggerdialog_server_test {

// The work folder starts without any blueprint, since the trap is made from nothing. The world is
// the first member, so it outlives the options, module and prompter when the fixture is destroyed.
class TriggerDialogServer : public ::testing::Test {
protected:
    TriggerDialogServer()
        : m_world([](qdv::test::TempInstall& r_install) {
              // The DCs the test enters later, 24 and 18, occur nowhere in these rows. Finding
              // them in the loaded trap shows that they came from the sheet and not from the
              // table.
              r_install.WriteFile("override/traps.2da",
                                  "2DA V2.0\n\nLabel TrapName SetDC DetectDCMod DisarmDCMod\n"
                                  "0 Spike 7100 15 0 0\n1 Fire 7101 20 0 0\n");
          })
    {
    }
    void SetUp() override
    {
        qdv::test::EnsureQtApplication();
        g_pQDTOptions = &m_options;
        ASSERT_TRUE(m_world.m_install.MakeDir("modules/temp0"));
        ASSERT_TRUE(m_module.SetWorkFolder(".\\modules\\temp0"));
        m_world.m_pResMan->UpdateResourceDirectory("WORKTEMP:");
    }
    void TearDown() override
    {
        // Cleared because it points at this fixture's own m_options.
        g_pQDTOptions = nullptr;
        m_world.DropObjects();
    }
    qdv::test::FuzzServerWorld m_world;
    TQDTOptions m_options;
    TModule m_module;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(TriggerDialogServer, ANewTrapBlueprintLoadsInTheGameAsATrap)
{
    TdlgTriggerEdit l_dialog(nullptr, 1, nullptr, CResRef("pit_trap"), CTavString(), nullptr);
    l_dialog.SetFolder(m_module.WorkFolder);
    l_dialog.FormShow();
    l_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
    // Set up ahead of the click, which opens the chooser and needs its answer at once. ASSERT
    // cannot be used in a lambda that returns a value, hence EXPECT and an explicit rejection.
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pChooser = dynamic_cast<TdlgPaletteChooser*>(a_pDialog);
        EXPECT_NE(l_pChooser, nullptr);
        if (l_pChooser == nullptr) {
            return static_cast<int>(QDialog::Rejected);
        }
        l_pChooser->SelectedCategory = 3;
        return static_cast<int>(QDialog::Accepted);
    });
    QTest::mouseClick(l_dialog.bPaletteCategory, Qt::LeftButton);
    l_dialog.cbTriggerType->setFocus();
    int l_nTrap = 0;
    // The trap kind is searched for, so the test does not depend on its place in the list. If no
    // item is of kind 2, the index ends at count() and the assertion below stops the test.
    while (l_dialog.KindOfItem(l_nTrap) != 2 && l_nTrap < l_dialog.cbTriggerType->count()) {
        ++l_nTrap;
    }
    ASSERT_LT(l_nTrap, l_dialog.cbTriggerType->count());
    l_dialog.cbTriggerType->setCurrentIndex(l_nTrap);
    // Setting the index from code does not emit the combo box's activated signal, so the handler
    // for a user's choice is called directly.
    l_dialog.cbTriggerTypeChange();
    // The row is chosen before the two DCs are entered, so nothing that the choice puts in those
    // fields can replace 24 and 18.
    l_dialog.TrapFrame->SelectTrapRow(1);
    l_dialog.TrapFrame->DetectionDC->SetValue(24);
    l_dialog.TrapFrame->DisarmDC->SetValue(18);
    QTest::mouseClick(l_dialog.bOk, Qt::LeftButton);
    ASSERT_EQ(l_dialog.result(), QDialog::Accepted) << m_prompter.Texts().join(' ').toStdString();
    // The name is taken from the sheet after OK, so the test follows whichever name the blueprint
    // ended up with.
    const std::string l_sName = l_dialog.CurrentResRef().GetResRefStr().CStr();
    ASSERT_FALSE(l_sName.empty());

    CQDSTrigger l_loaded;
    ASSERT_EQ(l_loaded.LoadFromTemplate(CTavString(l_sName.c_str())), 1);
    EXPECT_TRUE(l_loaded.IsTrap());
    EXPECT_FALSE(l_loaded.IsAreaTransition());
    CQDSTrapData l_trap;
    ASSERT_TRUE(l_loaded.GetTrapData(l_trap));
    // Row 1 of the table, the one selected on the trap frame.
    EXPECT_EQ(l_trap.m_nTrapType, 1);
    EXPECT_EQ(l_trap.m_nDetectDC, 24);
    EXPECT_EQ(l_trap.m_nDisarmDC, 18);
}

}  // namespace triggerdialog_server_test
