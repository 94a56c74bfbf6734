// From the waypoint sheet to the game: the demo's gate waypoint edited through the real dialog as
// a user would (name, map note, appearance, category, three variables, OK) on a copy of the demo
// module's work folder, then loaded by the server's own waypoint loader.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <bit>
#include <cstring>
#include <string>

#include "../tests/demofiles.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/waypointdialog.h"
#include "serverworld/qdswaypoint.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/scriptedprompter.h"

namespace waypointdialog_server_test {

// Empties the field before typing, so the old text never mixes with the new. No Return is sent:
// the dialogs have to take the text without one.
void Type(QLineEdit* a_pEdit, const char* a_pText)
{
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, QString::fromLatin1(a_pText));
}

// Adds one row the way a user does: all three fields are filled before Add is clicked. As the
// checks at the end of the test show, type index 0 gives an integer, 1 a float and 2 a string.
void AddVariable(TdlgVarTable& r_dialog, const char* a_pName, int a_nTypeIndex, const char* a_pValue)
{
    Type(r_dialog.eName, a_pName);
    r_dialog.cbType->setCurrentIndex(a_nTypeIndex);
    Type(r_dialog.eValue, a_pValue);
    QTest::mouseClick(r_dialog.bAdd, Qt::LeftButton);
}

// Declaration order matters here too: the world is built first and destroyed last, around the
// objects that work on its folders.
class WaypointDialogServer : public ::testing::Test {
protected:
    WaypointDialogServer()
        : m_world([](qdv::test::TempInstall& r_install) {
              // Two rows are the least that lets the test move the appearance away from the first
              // one.
              r_install.WriteFile("override/waypoint.2da", "2DA V2.0\n\n   LABEL STRREF RESREF\n"
                                                           "0  post  5100   gi_waypoint\n1  flag  5101   gi_flag\n");
          })
    {
    }
    void SetUp() override
    {
        qdv::test::EnsureQtApplication();
        g_pQDTOptions = &m_options;
        ASSERT_TRUE(m_world.m_install.MakeDir("modules/temp0"));
        ASSERT_TRUE(m_module.SetWorkFolder(".\\modules\\temp0"));
        // The blueprint is written before the rescan below, so that the resource manager can find
        // it by name.
        ASSERT_TRUE(m_world.m_install.WriteFile("modules/temp0/demo_wp_gate.utw",
                                                qdv::test::DemoModuleGff("demo_wp_gate.utw", "UTW ")));
        m_world.m_pResMan->UpdateResourceDirectory("WORKTEMP:");
    }
    void TearDown() override
    {
        // Must not keep pointing at m_options once the fixture is gone.
        g_pQDTOptions = nullptr;
        m_world.DropObjects();
    }
    qdv::test::FuzzServerWorld m_world;
    TQDTOptions m_options;
    TModule m_module;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(WaypointDialogServer, TheGameLoadsTheGateAsTheSheetWroteIt)
{
    TdlgWaypointEdit l_dialog(nullptr, 0, nullptr);
    l_dialog.SetFolder(m_module.WorkFolder);
    l_dialog.LoadBlueprint(CTavString("demo_wp_gate"));
    // One item for each row of the table written above. It also makes sure that the Down key has a
    // second row to go to.
    ASSERT_EQ(l_dialog.cbAppearance->count(), 2);
    l_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
    {
        // The category picker and the variables dialog, answered as a user would.
        m_prompter.AnswerDialog([](QDialog* a_pDialog) {
            auto* l_pChooser = dynamic_cast<TdlgPaletteChooser*>(a_pDialog);
            // EXPECT and an early return stand in for ASSERT, which does not compile in a lambda
            // that returns a value.
            EXPECT_NE(l_pChooser, nullptr);
            if (l_pChooser == nullptr) {
                return static_cast<int>(QDialog::Rejected);
            }
            l_pChooser->SelectedCategory = 2;
            return static_cast<int>(QDialog::Accepted);
        });
        // The answers are used in the order they were set up: the category click takes the first,
        // the variables click this one. The cast in each would fail the test if the two dialogs
        // came in the other order.
        m_prompter.AnswerDialog([](QDialog* a_pDialog) {
            auto* l_pVariables = dynamic_cast<TdlgVarTable*>(a_pDialog);
            EXPECT_NE(l_pVariables, nullptr);
            if (l_pVariables == nullptr) {
                return static_cast<int>(QDialog::Rejected);
            }
            AddVariable(*l_pVariables, "guards", 0, "3");
            // 0.1 has no exact binary form, which makes it a good probe for rounding on the way to
            // the game.
            AddVariable(*l_pVariables, "rate", 1, "0.1");
            AddVariable(*l_pVariables, "who", 2, "Mira");
            QTest::mouseClick(l_pVariables->bOK, Qt::LeftButton);
            // The dialog's own result is returned, so if its OK button does not accept the
            // variables the sheet is told so.
            return l_pVariables->result();
        });
        QTest::mouseClick(l_dialog.bPaletteCategory, Qt::LeftButton);
        QTest::mouseClick(l_dialog.bVariables, Qt::LeftButton);
    }
    Type(l_dialog.eLocName, "Yard Gate");
    l_dialog.cbAppearance->setFocus();
    // A real key press, as opposed to setting the index, goes through the combo box's own input
    // handling. Reaching index 1 also shows that the sheet started on row 0.
    QTest::keyClick(l_dialog.cbAppearance, Qt::Key_Down);
    ASSERT_EQ(l_dialog.cbAppearance->currentIndex(), 1);
    QTabBar* l_pTabs = l_dialog.pcMain->tabBar();
    // The tab bar has no widget for a single tab, so the click is aimed at the centre of the tab's
    // rectangle, in the bar's own coordinates.
    QTest::mouseClick(l_pTabs, Qt::LeftButton, {}, l_pTabs->tabRect(l_dialog.pcMain->indexOf(l_dialog.tsAdvanced)).center());
    ASSERT_EQ(l_dialog.pcMain->currentWidget(), l_dialog.tsAdvanced);
    // On the box itself, at the left of the row the check box spans.
    QTest::mouseClick(l_dialog.cbHasMapNote, Qt::LeftButton, {}, QPoint(8, l_dialog.cbHasMapNote->height() / 2));
    // The click must have enabled the note; a disabled field would ignore the typing below.
    ASSERT_TRUE(l_dialog.eMapNote->isEnabled());
    Type(l_dialog.eMapNote, "Gate");
    QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
    // Any message shown on the way fails the test, and its text is printed.
    EXPECT_TRUE(m_prompter.Texts().empty()) << m_prompter.Texts().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(m_prompter.Prompts().size(), 2u) << "the two child dialogs";
    EXPECT_EQ(m_prompter.Prompts()[1].sText, QStringLiteral("dlgVarTable"));
    ASSERT_EQ(l_dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_world.m_install.Exists("modules/temp0/demo_wp_gate.utw"));

    CQDSWaypoint l_loaded;
    // The loader gets just the name, so the values below come from the saved file and not from the
    // dialog's memory.
    ASSERT_EQ(l_loaded.LoadFromTemplate(CTavString("demo_wp_gate"), CTavString()), 1);
    EXPECT_STREQ(l_loaded.m_sTag.CStr(), "demo_wp_gate");
    CTavString l_sText;
    l_loaded.m_sLocName.GetString(0, l_sText);
    EXPECT_STREQ(l_sText.CStr(), "Yard Gate");
    EXPECT_EQ(l_loaded.m_bHasMapNote, 1);
    l_loaded.m_sMapNote.GetString(0, l_sText);
    EXPECT_STREQ(l_sText.CStr(), "Gate");
    EXPECT_EQ(l_loaded.m_cLocalVariables.GetInt(CTavString("guards")), 3);
    // The bits are compared, with no tolerance: the text "0.1" must arrive as exactly the float
    // 0.1f after being parsed, saved and loaded.
    EXPECT_EQ(std::bit_cast<uint32_t>(l_loaded.m_cLocalVariables.GetFloat(CTavString("rate"))),
              std::bit_cast<uint32_t>(0.1f));
    EXPECT_STREQ(l_loaded.m_cLocalVariables.GetString(CTavString("who")).CStr(), "Mira");
}

}  // namespace waypointdialog_server_test
