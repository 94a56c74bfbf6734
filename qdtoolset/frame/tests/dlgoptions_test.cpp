/*
 * Exercises the options dialog on its own, from the script editor and from the main window's menu.
 * Most tests fill an options object, pass it to LoadFromOptions, work the controls, and compare
 * the object or its saved text after OK, Cancel or SaveToOptions. Modal dialogs are handled either
 * by a runner callback that replaces the modal run or by a timer that waits for the dialog. The
 * last fixture builds a whole installation on disk and starts and quits the main frame twice, to
 * show that a choice lasts from one run to the next.
 */
#include "qdtoolset/dlgoptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/ini.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/welcome.h"
#include "sound/tavsound.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"
#include "dialoggrab.h"

namespace {

// The options as the file holds them.
std::string Written(const TQDTOptions& a_options, const qdv::test::TempInstall& a_install, const char* a_pName)
{
    // The check is an EXPECT because the ASSERT macros can't be used in a function that returns a
    // value. Comparing two of these texts covers every option that Save writes, without naming
    // each one.
    EXPECT_TRUE(a_options.Save(a_install.Path(a_pName)));
    return a_install.ReadFile(a_pName);
}

// Runs the action on the options dialog once it is the modal window.
void WhenOptionsDialogShows(const std::function<void(TdlgOptions&)>& a_act)
{
    // A zero timer runs on the next pass of the event loop, which may come before the dialog is
    // up; in that case the function queues itself again. The lambda holds its own copy of the
    // action, so the caller's may be gone by then.
    QTimer::singleShot(0, [a_act] {
        if (auto* l_pDialog = dynamic_cast<TdlgOptions*>(QApplication::activeModalWidget())) {
            a_act(*l_pDialog);
        } else {
            WhenOptionsDialogShows(a_act);
        }
    });
}

// A click on a check box's indicator (a box as wide as its page does not take clicks past its text).
void ClickBox(QAbstractButton* a_pBox)
{
    // The point lies 6 pixels from the left edge at half height, which is where the indicator is
    // drawn in a left-to-right layout.
    QTest::mouseClick(a_pBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, a_pBox->height() / 2));
}

int TreeNodes(const TdlgOptions& a_dialog)
{
    return a_dialog.tvOptions->topLevelItemCount();
}

class ForgeOptionsDialog : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        // Without this, loading removes the spell check page and clears EnableSpellCheck, and the
        // tests that count on the full set of pages would fail.
        m_options.SpellCheckAvailable = 1;
    }
};

TEST_F(ForgeOptionsDialog, LoadThenOkKeepsEveryOption)
{
    TQDTOptions& r_options = m_options;
    r_options.ShowWelcome = 0;
    r_options.VerifyOnSave = 1;
    r_options.WarnInventory = 0;
    r_options.ResourceInHak = 0;
    r_options.AreaBackgroundColor = 0x123456;
    // Markers are switched off but their height and width are set all the same: a disabled field
    // has to carry its value through OK. AutoBackup and its interval of 44 are the same case.
    r_options.ShowSpawnpointMarkers = 0;
    r_options.SpawnpointMarkerHeight = 17;
    r_options.SpawnpointMarkerWidth = 50;
    r_options.UseGameTexturePack = 0;
    r_options.TexturePack = 2;
    r_options.UndoStackSize = 9;
    r_options.FontName = "Mono Sans";
    r_options.FontSize = 13;
    r_options.Templates = "my templates";
    // The value 2 is the third state, which the check box shows as partially checked.
    r_options.AutoCompile = 2;
    r_options.GenerateDebugInfo = 1;
    r_options.ColorKeyword = 0x00AA00;
    r_options.ColorMargin = 0x010203;
    r_options.PlrDefaulDelay = 3;
    r_options.NPCTextColor = 0x00FF00;
    r_options.ConvLinkPasteMode = 5;
    r_options.ConvLinkLinkMode = 1;
    r_options.AutoBackup = 0;
    r_options.AutoBackupInterval = 44;
    r_options.EnableSpellCheck = 0;
    r_options.ClearIgnoreChangeAllLists = 0;
    r_options.AutoSpellCheckLoc = 1;
    r_options.InteractiveCheckOnExitConv = 1;
    r_options.TextColorGrammaticalError = 77;
    r_options.EnableAreaMusic = 1;
    r_options.AmbientMusicVolume = 50;
    // 0.4 has no exact float form, so a round trip through a control could change the digits that
    // get written; the comparison of the two files would show it.
    r_options.Bias2D3D = 0.4f;
    r_options.UseDefault = 0;
    r_options.LanguageID = 129;
    // The snapshot is taken before the dialog sees the options, so a change made while loading
    // shows up as well as one made by OK.
    const std::string l_sBefore = Written(r_options, m_install, "before.ini");

    TdlgOptions l_dialog(nullptr);
    l_dialog.LoadFromOptions(&r_options);
    EXPECT_EQ(l_dialog.xbAutoCompile->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(l_dialog.rbSrcToDest->isChecked());
    EXPECT_FALSE(l_dialog.rbDestToSrc->isChecked());
    EXPECT_TRUE(l_dialog.rbDestToSrc2->isChecked());
    EXPECT_FALSE(l_dialog.eAreaSpawnpointMarkerHeight->isEnabled());
    EXPECT_FALSE(l_dialog.eAutoBackup->isEnabled());
    l_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
    for (int l_nPage = 0; l_nPage < TdlgOptions::kPageCount; ++l_nPage) {
        // The tree position equals the page number only while no page has been removed, as here.
        l_dialog.tvOptions->setCurrentItem(l_dialog.tvOptions->topLevelItem(l_nPage));
        EXPECT_EQ(l_dialog.pcOptions->currentWidget(), l_dialog.m_aPages[l_nPage]);
        SaveDialogGrab(l_dialog, ("options_page" + std::to_string(l_nPage)).c_str());
    }
    QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(r_options.AutoCompile, 2);
    EXPECT_EQ(r_options.ConvLinkPasteMode, 5);
    // Opening the dialog and pressing OK without touching a control must give the same file,
    // character for character.
    EXPECT_EQ(Written(r_options, m_install, "after.ini"), l_sBefore);
}

TEST_F(ForgeOptionsDialog, AStoredTexturePackOfNoEntryShowsAndStoresTheFirst)
{
    m_options.UseGameTexturePack = 0;
    // No entry of the list carries 7, so the list falls back to its first entry, whose data is 0.
    // Saving then writes that 0 over the 7, even though the user chose nothing.
    m_options.TexturePack = 7;
    TdlgOptions l_dialog(nullptr);
    l_dialog.LoadFromOptions(&m_options);
    EXPECT_EQ(l_dialog.cbTexturePack->currentData().toInt(), 0);
    EXPECT_TRUE(l_dialog.cbTexturePack->isEnabled());
    l_dialog.SaveToOptions();
    EXPECT_EQ(m_options.TexturePack, 0);
    // The game's pack rules: the list is not the user's to choose.
    ClickBox(l_dialog.xbUseGameTexturePack);
    EXPECT_FALSE(l_dialog.cbTexturePack->isEnabled());
}

TEST_F(ForgeOptionsDialog, AClickOnTheGreyBoxChecksItAndItNeverTurnsGreyAgain)
{
    m_options.AutoCompile = 2;
    TdlgOptions l_dialog(nullptr);
    l_dialog.LoadFromOptions(&m_options);
    l_dialog.show();
    // The script page has to be the one in view before its check box can be clicked.
    l_dialog.RestrictToPage(TdlgOptions::kScriptEditor, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
    // A plain tristate QCheckBox goes from grey to checked, to unchecked and back to grey. The
    // third expected state is Checked instead, so it takes at least three clicks to tell the two
    // behaviours apart.
    const Qt::CheckState kStates[] = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked};
    for (const Qt::CheckState l_state : kStates) {
        ClickBox(l_dialog.xbAutoCompile);
        EXPECT_EQ(l_dialog.xbAutoCompile->checkState(), l_state);
    }
    l_dialog.SaveToOptions();
    // The fourth click leaves the box unchecked, so the stored 2 becomes 0.
    EXPECT_EQ(m_options.AutoCompile, 0);
}

TEST_F(ForgeOptionsDialog, WithoutASpellingCheckerItsPageGoesAndTheSwitchStaysOffAfterCancel)
{
    m_options.SpellCheckAvailable = 0;
    m_options.EnableSpellCheck = 1;
    TdlgOptions l_main(nullptr);
    l_main.LoadFromOptions(&m_options);
    EXPECT_EQ(TreeNodes(l_main), 6);
    EXPECT_FALSE(l_main.xbEnableSpellCheck->isEnabled());
    EXPECT_FALSE(l_main.xbEnableSpellCheck->isChecked());
    EXPECT_FALSE(l_main.gbConvSpellCheck->isEnabled());
    l_main.show();
    QTest::mouseClick(l_main.bCancel, Qt::LeftButton);
    EXPECT_EQ(l_main.result(), QDialog::Rejected);
    // Loading clears the option in the options object itself, not just the check box, so Cancel
    // has no earlier value to bring back.
    EXPECT_EQ(m_options.EnableSpellCheck, 0);

    // The conversation editor's dialog: its own page and the spell check page, which is gone.
    m_options.EnableSpellCheck = 1;
    TdlgOptions l_conversation(nullptr);
    l_conversation.LoadFromOptions(&m_options);
    // The spell check page is asked for but was already removed by the load, and naming it here
    // doesn't bring it back; one node remains.
    l_conversation.KeepOnlyPages({TdlgOptions::kConvEditor, TdlgOptions::kSpellCheck});
    l_conversation.RestrictToPage(TdlgOptions::kConvEditor, false);
    ASSERT_EQ(TreeNodes(l_conversation), 1);
    // Once pages are gone, tree positions no longer match page numbers, so each node keeps its
    // page number as user data. Here node 0 stands for kConvEditor.
    EXPECT_EQ(l_conversation.tvOptions->topLevelItem(0)->data(0, Qt::UserRole).toInt(), TdlgOptions::kConvEditor);
    EXPECT_EQ(l_conversation.pcOptions->currentWidget(), l_conversation.m_aPages[TdlgOptions::kConvEditor]);
    // No button of this second dialog was pressed, so the load alone has put the 1 back to 0.
    EXPECT_EQ(m_options.EnableSpellCheck, 0);
}

TEST_F(ForgeOptionsDialog, AConfirmedColourDialogKeepsItsCustomColoursThroughCancel)
{
    m_options.AreaBackgroundColor = 0x101010;
    TdlgOptions l_dialog(nullptr);
    l_dialog.LoadFromOptions(&m_options);
    int l_nRuns = 0;
    // The runner takes the place of the modal colour dialog, and returning true counts as
    // confirming it. It checks the starting colour, sets one custom colour and picks a new current
    // colour.
    l_dialog.ColorDialogRunner = [&l_nRuns](QColorDialog& r_colors) {
        ++l_nRuns;
        EXPECT_EQ(r_colors.currentColor(), QColor(0x10, 0x10, 0x10));
        // Qt keeps custom colours for the whole application and not per dialog, so the options
        // dialog has to read them back after the run.
        QColorDialog::setCustomColor(2, QColor(0x11, 0x22, 0x33));
        r_colors.setCurrentColor(QColor(0xAA, 0xBB, 0xCC));
        return true;
    };
    l_dialog.show();
    l_dialog.RestrictToPage(TdlgOptions::kArea, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
    QTest::mouseClick(l_dialog.pBackgroundColor, Qt::LeftButton);
    ASSERT_EQ(l_nRuns, 1);
    ASSERT_EQ(m_options.CustomColors.size(), TQDTOptions::kCustomColorCount);
    // Slot 2 is named by the third letter, C, and the value is written blue first: red 11, green
    // 22, blue 33 becomes 332211.
    EXPECT_EQ(m_options.CustomColors[2], "ColorC=332211");
    QTest::mouseClick(l_dialog.bCancel, Qt::LeftButton);
    // Cancel drops the panel's new colour, while the custom colours were stored when the colour
    // dialog was confirmed and stay.
    EXPECT_EQ(m_options.AreaBackgroundColor, 0x101010);
    EXPECT_EQ(m_options.CustomColors[2], "ColorC=332211");

    // Confirmed with OK, the panel's colour is kept too (0x00BBGGRR).
    TdlgOptions l_again(nullptr);
    l_again.LoadFromOptions(&m_options);
    // The runner can be reused because the cancelled run left the background at 0x101010, the
    // colour it expects to start from.
    l_again.ColorDialogRunner = l_dialog.ColorDialogRunner;
    l_again.show();
    l_again.RestrictToPage(TdlgOptions::kArea, false);
    QTest::mouseClick(l_again.pBackgroundColor, Qt::LeftButton);
    QTest::mouseClick(l_again.bOK, Qt::LeftButton);
    EXPECT_EQ(m_options.AreaBackgroundColor, 0xCCBBAA);
}

TEST_F(ForgeOptionsDialog, FromTheScriptEditorOnlyTheScriptPageCanBeUsed)
{
    // The global is pointed at the fixture's options before the editor is built, so the size set
    // in the dialog can be read from m_options at the end.
    g_pQDTOptions = &m_options;
    m_options.FontSize = 10;
    TdlgScriptEditor l_editor(nullptr);
    bool l_bRan = false;
    // The runner replaces the modal run of the dialog that the editor has already prepared. It
    // must return the dialog's result, as that is how the editor learns of the OK.
    l_editor.OptionsRunner = [&l_bRan](TdlgOptions& r_dialog) {
        l_bRan = true;
        EXPECT_FALSE(r_dialog.tvOptions->isEnabled());
        for (int l_nPage = 0; l_nPage < TdlgOptions::kPageCount; ++l_nPage) {
            // The other pages still exist but are disabled, and the disabled tree gives no way to
            // reach them.
            EXPECT_EQ(r_dialog.m_aPages[l_nPage]->isEnabled(), l_nPage == TdlgOptions::kScriptEditor) << l_nPage;
        }
        EXPECT_EQ(r_dialog.pcOptions->currentWidget(), r_dialog.m_aPages[TdlgOptions::kScriptEditor]);
        r_dialog.show();
        SaveDialogGrab(r_dialog, "options_scripteditor");
        r_dialog.eScriptFontSize->setText("14");
        QTest::mouseClick(r_dialog.bOK, Qt::LeftButton);
        return r_dialog.result();
    };
    l_editor.show();
    QTest::mouseClick(l_editor.bOptions, Qt::LeftButton);
    EXPECT_TRUE(l_bRan);
    EXPECT_EQ(m_options.FontSize, 14);
}

// The editor as a new user starts it: its installation, the talk table and the base key file.
class ForgeOptionsDialogStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        // Kept so that TearDown can return to it, whatever the frame does to the current directory
        // while it runs.
        m_sCwd = std::filesystem::current_path().string();
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Alias]\nHD0=.\\\nOVERRIDE=.\\override\nMODULES=.\\modules\n"));
        ASSERT_TRUE(m_install.MakeDir("override"));
        ASSERT_TRUE(m_install.MakeDir("modules"));
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000)));
        qdv::test::BifWriter l_bif;
        const uint32_t l_nIndex = l_bif.Add(2017, "2DA V2.0\n\nchitin\n");
        // The archive is built before the key file because the key records its size. The index
        // returned by Add ties the key entry to the resource inside the archive.
        const std::string l_sBif = l_bif.Build();
        qdv::test::KeyWriter l_keys;
        l_keys.AddKey("fromchitin", 2017, l_keys.AddBif("data\\chitin.bif", static_cast<uint32_t>(l_sBif.size())),
                      l_nIndex);
        ASSERT_TRUE(m_install.WriteFile("data/chitin.bif", l_sBif));
        ASSERT_TRUE(m_install.WriteFile("chitin.key", l_keys.Build()));
        m_startup.sProgramFolder = m_install.Root().c_str();
        // These hooks stand in for the machine: the registry key is reported as present, and the
        // sound factory returns a null pointer, so no sound object is made.
        m_startup.registryKeyExists = [] { return true; };
        m_startup.createSound = [](int32_t, int32_t, const CTavString&) { return std::unique_ptr<CTavSound>(); };
    }
    void TearDown() override
    {
        // A test that already called Quit has left the pointer null, so the frame isn't shut down
        // twice.
        if (m_pFrame) {
            Quit();
        }
        std::filesystem::current_path(m_sCwd);
    }
    void Start()
    {
        m_pFrame = std::make_unique<TfrmFrame>();
        // Set before StartUp so that no welcome dialog can open for real. The counter belongs to
        // the fixture and not the frame, so it adds up over several starts.
        m_pFrame->WelcomeRunner = [this](TdlgWelcome&) {
            ++m_nWelcomes;
            return 0;
        };
        ASSERT_TRUE(m_pFrame->StartUp(m_startup));
        CreateApplicationWindows(m_pFrame.get());
        m_pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
        QApplication::processEvents();
    }
    void Quit()
    {
        // The order matters: the application windows were created with the frame and go first,
        // then the frame shuts down, and only then is it destroyed.
        FreeApplicationWindows();
        m_pFrame->ShutDown();
        m_pFrame.reset();
    }
    qdv::test::TempInstall m_install;
    qdv::test::ScriptedPrompter m_prompter;
    std::string m_sCwd;
    TFrameStartup m_startup;
    std::unique_ptr<TfrmFrame> m_pFrame;
    int m_nWelcomes = 0;
};

TEST_F(ForgeOptionsDialogStart, UntickingTheWelcomeDialogKeepsItAwayAtTheNextStart)
{
    Start();
    // The welcome dialog isn't expected to have run by the time Start returns, so the test lets
    // the event loop work until it has.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_nWelcomes == 1; }));
    bool l_bHandled = false;
    // Queued before the menu click, because the options dialog may block the test in its own modal
    // loop; the action then runs from inside that loop.
    WhenOptionsDialogShows([&l_bHandled](TdlgOptions& r_dialog) {
        EXPECT_EQ(r_dialog.pcOptions->currentWidget(), r_dialog.m_aPages[TdlgOptions::kGeneral]);
        EXPECT_TRUE(r_dialog.xbShowWelcome->isChecked());
        SaveDialogGrab(r_dialog, "options_main");
        ClickBox(r_dialog.xbShowWelcome);
        QTest::mouseClick(r_dialog.bOK, Qt::LeftButton);
        l_bHandled = true;
    });
    // Tools > Options, with the mouse.
    QMenuBar* l_pBar = m_pFrame->menuBar();
    QAction* l_pToolsItem = m_pFrame->Action("miTools");
    ASSERT_NE(l_pToolsItem, nullptr);
    QTest::mouseClick(l_pBar, Qt::LeftButton, Qt::NoModifier, l_pBar->actionGeometry(l_pToolsItem).center());
    QMenu* l_pTools = l_pToolsItem->menu();
    // The menu has to be open before the position of one of its items can be clicked.
    ASSERT_TRUE(QTest::qWaitFor([l_pTools] { return l_pTools->isVisible(); }));
    QAction* l_pOptions = nullptr;
    for (QAction* l_pItem : l_pTools->actions()) {
        // The item is found by object name, so its caption may change without breaking the test.
        if (l_pItem->objectName() == QLatin1String("actOptions1")) {
            l_pOptions = l_pItem;
        }
    }
    ASSERT_NE(l_pOptions, nullptr);
    QTest::mouseClick(l_pTools, Qt::LeftButton, Qt::NoModifier, l_pTools->actionGeometry(l_pOptions).center());
    ASSERT_TRUE(QTest::qWaitFor([&l_bHandled] { return l_bHandled; }));
    Quit();

    std::string l_sValue;
    // The file is read between the two runs, since it is what carries the choice from the first
    // frame to the second.
    ASSERT_TRUE(qdv::ini::ReadValue(m_install.Path("qdforge.ini"), "Start Up", "Show Welcome", l_sValue));
    EXPECT_EQ(l_sValue, "0");
    Start();
    // This gives a welcome dialog that was queued by the start the chance to run before the
    // counter is checked; still 1 means the second start showed none.
    QApplication::processEvents();
    EXPECT_EQ(m_nWelcomes, 1);
}

}  // namespace
