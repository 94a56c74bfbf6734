/*
 * Tests the main window in two set-ups. The first only lays out the form and captions it from a
 * numbered talk table, so that a caption such as "#67302" names the row it was read from; actions,
 * shortcuts, menus and bands are compared with tables. The second runs the whole start-up and
 * shutdown on a small installation made for the test, while a trace callback collects the step
 * names whose order is compared. One-time work such as the welcome waits for the first show or
 * resize, so those tests have to let the event loop run.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/localize.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/help.h"
#include "qdtoolset/qdtftoptions.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"
#include "tavbase/tlktable.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

using qdv::forms::GetTag;

std::string Text(const QString& a_sText)
{
    return a_sText.toStdString();
}

// The main window laid out and captioned from a talk table in which entry n reads "#n".
class ForgeCaptionTable : public qdv::test::ToolsetFixture {
protected:
    // The talk table is opened before the form is created, so that captions can be read from it.
    // Its 111000 entries take in the references in the 67000s that the tests compare.
    void SetUp() override
    {
        qdv::test::ToolsetFixture::SetUp();
        qdv::test::EnsureToolsetApplication();
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(111000)));
        m_pTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
        m_pFrame = std::make_unique<TfrmFrame>();
        m_pFrame->CreateForm();
    }
    // The frame goes before the table its captions come from, and both go before the base fixture
    // cleans up.
    void TearDown() override
    {
        m_pFrame.reset();
        m_pTable.reset();
        qdv::test::ToolsetFixture::TearDown();
    }

    // Notes a failure and still returns null, since ASSERT_ cannot be used in a function that
    // returns a value. A caller that wants to go on after a missing action has to test the result,
    // as the shortcut loop does.
    QAction* Act(const char* a_pName) const
    {
        QAction* l_pAction = m_pFrame->Action(a_pName);
        EXPECT_NE(l_pAction, nullptr) << a_pName;
        return l_pAction;
    }

    std::unique_ptr<CTlkTable> m_pTable;
    std::unique_ptr<TfrmFrame> m_pFrame;
};

TEST_F(ForgeCaptionTable, EveryActionAndShortcutOfTheTablesIsThere)
{
    // The shortcut table, each key on the window's own action so that it works without a menu.
    const std::map<std::string, std::string> l_shortcuts = {
        {"actNew", "Ctrl+N"},
        {"actOpen", "Ctrl+O"},
        {"actSave", "Ctrl+S"},
        {"miFileExit", "Alt+X"},
        {"miUndo", "Ctrl+Z"},
        {"miRedo", "Ctrl+Shift+Z"},
        {"actCopy", "Ctrl+C"},
        {"actCut", "Ctrl+X"},
        {"actPaste", "Ctrl+V"},
        {"miRefresh", "F5"},
        {"miTestModule", "F9"},
        {"actSelectToggle", "F10"},
        {"actViewFullScreen", "F11"},
        {"actEditorConversation", "Ctrl+Alt+V"},
        {"actEditorFaction", "Ctrl+Alt+F"},
        {"actEditorScript", "Ctrl+Alt+S"},
        {"actJournalEdit", "Ctrl+Alt+J"},
        {"actWizardArea", "Ctrl+Alt+A"},
        {"actWizardModule", "Ctrl+Alt+M"},
        {"actWizardCreature", "Ctrl+Alt+C"},
        {"actWizardItem", "Ctrl+Alt+I"},
        {"actWizardPlot", "Ctrl+Alt+P"},
    };
    const QList<QAction*> l_windowActions = m_pFrame->actions();
    for (const auto& [l_sName, l_sKeys] : l_shortcuts) {
        QAction* l_pAction = Act(l_sName.c_str());
        ASSERT_NE(l_pAction, nullptr);
        // toString() gives the portable form, so "Ctrl+N" matches on every platform, whatever a
        // menu would display there.
        EXPECT_EQ(Text(l_pAction->shortcut().toString()), l_sKeys) << l_sName;
        EXPECT_TRUE(l_windowActions.contains(l_pAction)) << l_sName;
        // With WidgetShortcut the key would work only while the action's own parent widget has the
        // focus, not from anywhere in the window.
        EXPECT_NE(l_pAction->shortcutContext(), Qt::WidgetShortcut) << l_sName;
    }
    // Each key belongs to one action of the window only.
    std::map<std::string, int> l_keyUses;
    for (QAction* l_pAction : l_windowActions) {
        // Qt treats a key set on two active actions as ambiguous and triggers neither, so a
        // duplicate would disable both. Actions without a key are left out, as they would all be
        // counted together under the empty text.
        if (!l_pAction->shortcut().isEmpty()) {
            ++l_keyUses[Text(l_pAction->shortcut().toString())];
        }
    }
    for (const auto& [l_sKeys, l_nUses] : l_keyUses) {
        EXPECT_EQ(l_nUses, 1) << l_sKeys;
    }
    // Tags and designed states of the action list.
    const std::pair<const char*, int> l_tags[] = {
        {"actClose", 8},           {"actFindStart", 13},           {"actCloseSilent", 40},
        {"actSaveToSavegame", 41}, {"actShowAreaStats", 42},       {"actShowToolbarFile", 44},
        {"actSelectToggle", 61},   {"actPreviewPlacedSounds", 64}, {"actWizardPlot", 109}};
    for (const auto& [l_pName, l_nTag] : l_tags) {
        EXPECT_EQ(GetTag(Act(l_pName)), l_nTag) << l_pName;
    }
    for (const char* l_pName : {"actClose", "actSave", "actSaveAs", "actCopy", "actCut", "actPaste",
                                "actWizardCreature", "miUndo", "miRedo"}) {
        EXPECT_FALSE(Act(l_pName)->isEnabled()) << l_pName;
    }
    for (const char* l_pName : {"actShowToolbarPreview", "actShowPaneToolbar", "actSelectTerrain"}) {
        EXPECT_TRUE(Act(l_pName)->isChecked()) << l_pName;
    }
    for (const char* l_pName : {"miFileSaveToSG", "miModuleWizard", "miObjectProperties", "miMainWindow"}) {
        EXPECT_FALSE(Act(l_pName)->isVisible()) << l_pName;
    }
    // The hidden Module Wizard item leaves its key working: the key is the action's, which stays visible.
    EXPECT_TRUE(Act("actWizardModule")->isVisible());
    EXPECT_TRUE(Act("miModuleWizard")->shortcutContext() == Qt::WidgetShortcut);
    // The menu bar, in order, and the tool bar bands with their captions.
    QStringList l_menus;
    for (QAction* l_pItem : m_pFrame->menuBar()->actions()) {
        l_menus << l_pItem->objectName();
    }
    EXPECT_EQ(l_menus.join(' ').toStdString(), "miFile Edit miView miScene Build1 miTools Wizards miMainWindow miHelp");
    // The menu tree, separators as "-".
    const std::map<std::string, std::string> l_trees = {
        {"miFile",
         "miFileNew miFileOpen miFileClose - miFileSave miFileSaveAs miFileSaveToSG - miFileImport "
         "miFileExport - miFileExit"},
        {"Edit",
         "miUndo miRedo - miEditCopy miCut miPaste - miResize miRotateArea - miFindInstance - "
         "miViewProperties miEditAreaProperties miObjectProperties"},
        {"miView", "miSelectMode miViewToolbars miViewControls miObjectFilters miFullScreen miShowPreviewWindow"},
        {"miObjectFilters",
         "miFilterAll miFilterNone miFilterCreatures miFilterDoors miFilterEncounters "
         "miFilterItems miFilterStores miFilterPlaceables miFilterSounds miFilterTriggers "
         "miFilterWaypoints miFilterStartLocation"},
        {"miScene",
         "miRefresh miDisplayGrid - miDisplayShadows miFog miUseAreaLighting miFadeGeometry - "
         "miAmbientSound miAmbientMusic miPlacedSounds"},
        {"Build1", "miVerifyArea miVerifyModule miTestModule - miAreaStats"},
        {"miTools", "miConvEditor miFactionEditor miScriptEditor JournalEditor1 - actOptions1"},
        {"Wizards",
         "miModuleWizard miAreaWizard - miCreatureWizard miDoorWizard miEncounterWizard miItemWizard "
         "miStoreWizard miPlaceableWizard miSoundWizard miTriggerWizard miWaypointWizard - miWizardPlot"},
        {"miHelp", "miHelpAVWeb - miHelpAbout"},
        {"pmToolbars",
         "miShowToolbarFile miShowToolbarDisplay miShowToolbarSelectMode miShowToolbarFilters "
         "miShowToolbarPreview"},
    };
    for (const auto& [l_sMenu, l_sItems] : l_trees) {
        // Looked up by object name from the window down, so submenus such as miObjectFilters are
        // found too, and so is pmToolbars, which is not on the menu bar.
        const QMenu* l_pMenu = m_pFrame->findChild<QMenu*>(QString::fromStdString(l_sMenu));
        ASSERT_NE(l_pMenu, nullptr) << l_sMenu;
        QStringList l_names;
        for (QAction* l_pItem : l_pMenu->actions()) {
            l_names << (l_pItem->isSeparator() ? QStringLiteral("-") : l_pItem->objectName());
        }
        EXPECT_EQ(l_names.join(' ').toStdString(), l_sItems) << l_sMenu;
    }
    // Menu items run their actions.
    int l_nRuns = 0;
    QObject::connect(Act("actVerifyModule"), &QAction::triggered, [&] { ++l_nRuns; });
    // The menu item and the action are separate objects; triggering the item has to reach the
    // action's signal exactly once.
    Act("miVerifyModule")->trigger();
    EXPECT_EQ(l_nRuns, 1);
    QStringList l_bands;
    for (QToolBar* l_pBand : m_pFrame->findChildren<QToolBar*>()) {
        l_bands << l_pBand->objectName();
    }
    EXPECT_EQ(l_bands.join(' ').toStdString(), "pModuleFile pModuleDisplay pSelectionMode pMode pPreviewPanel");
}

TEST_F(ForgeCaptionTable, CaptionsFollowTheTableByTag)
{
    // Text is put in first so that its removal by the captioning can be seen.
    m_pFrame->mMessages->setPlainText("designed");
    m_pFrame->LocalizeFrame();
    EXPECT_EQ(Text(m_pFrame->windowTitle()), "#7791");
    EXPECT_EQ(Text(Act("actNew")->text()), "#67302");
    EXPECT_EQ(Text(Act("actNew")->toolTip()), "#67303");
    EXPECT_EQ(Text(Act("miFileNew")->text()), "#67302");
    EXPECT_EQ(Text(Act("miFile")->text()), "#67294");
    EXPECT_EQ(Text(Act("miFileExit")->text()), "#67348");
    EXPECT_EQ(Text(Act("miFadeGeometryAlways")->text()), "#67374");
    EXPECT_EQ(Text(Act("miShowToolbarPreview")->text()), "#7901");
    // Row 2 empties the message log; row 61 leaves F10's action without caption, its hint bare.
    EXPECT_TRUE(m_pFrame->mMessages->toPlainText().isEmpty());
    EXPECT_TRUE(Act("actSelectToggle")->text().isEmpty());
    // With no text for either side of the hint, only the dividing bar is left.
    EXPECT_EQ(Text(Act("actSelectToggle")->property("Hint").toString()), "|");
    // The Start Location filter item takes row 13, not its button's 108.
    EXPECT_EQ(Text(Act("miFilterStartLocation")->text()), "#67308");
    EXPECT_EQ(Text(static_cast<QToolButton*>(m_pFrame->Control("sbDrawStartLocation"))->text()), "#67363");
    // Bands take their row as floating title; a Tag -1 separator and the frames are left alone.
    EXPECT_EQ(Text(m_pFrame->Control("pMode")->windowTitle()), "#67297");
    EXPECT_EQ(Text(m_pFrame->Control("sbUndo")->toolTip()), "#61623");
    for (QAction* l_pItem : m_pFrame->findChild<QMenu*>("miFile")->actions()) {
        if (l_pItem->isSeparator()) {
            EXPECT_TRUE(l_pItem->text().isEmpty());
        }
    }
    // Terrain and Object mode exclude each other.
    Act("actSelectObjects")->trigger();
    // Terrain starts checked, so choosing objects has to clear it, and the toggle then swaps the
    // pair back. Neither step may leave both checked.
    EXPECT_FALSE(Act("actSelectTerrain")->isChecked());
    Act("actSelectToggle")->trigger();
    EXPECT_TRUE(Act("actSelectTerrain")->isChecked());
    EXPECT_FALSE(Act("actSelectObjects")->isChecked());

    m_pFrame->show();
    QApplication::processEvents();
    // The window is painted and grabbed in every run; the picture is written to disk only where
    // QDV_SCREENSHOT_DIR is set.
    const QImage l_image = m_pFrame->grab().toImage();
    EXPECT_FALSE(l_image.isNull());
    if (const char* l_pFolder = std::getenv("QDV_SCREENSHOT_DIR")) {
        l_image.save(QString::fromUtf8(l_pFolder) + "/qdforge_main_window.png");
    }
}

// The start-up against an installation of its own, with its steps and the shutdown's recorded.
class ForgeStartupOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        // Noted before anything can change it; TearDown goes back there, so that later tests do
        // not run in the folder of an installation that is gone.
        m_sCwd = std::filesystem::current_path().string();
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Alias]\nHD0=.\\\nOVERRIDE=.\\override\n"));
        ASSERT_TRUE(m_install.MakeDir("override"));
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000)));
        // The base game and both expansions, one small archive each.
        for (const char* l_pKey : {"chitin", "xp1", "xp2"}) {
            qdv::test::BifWriter l_bif;
            // The archive is built before its key file, because the key file records the archive's
            // size. A resource is found by name through two numbers, the archive's and the entry's
            // index inside it, so "fromxp1" leads to the one entry of xp1.bif.
            const uint32_t l_nIndex = l_bif.Add(2017, std::string("2DA V2.0\n\n") + l_pKey + "\n");
            const std::string l_sBif = l_bif.Build();
            qdv::test::KeyWriter l_keys;
            const uint32_t l_nBif =
                l_keys.AddBif(std::string("data\\") + l_pKey + ".bif", static_cast<uint32_t>(l_sBif.size()));
            l_keys.AddKey(std::string("from") + l_pKey, 2017, l_nBif, l_nIndex);
            ASSERT_TRUE(m_install.WriteFile(std::string("data/") + l_pKey + ".bif", l_sBif));
            ASSERT_TRUE(m_install.WriteFile(std::string(l_pKey) + ".key", l_keys.Build()));
        }
        m_startup.sProgramFolder = m_install.Root().c_str();
        // Answers that the registry key exists, so that the start-up does not depend on the
        // machine the test runs on.
        m_startup.registryKeyExists = [] { return true; };
        // The callback holds this fixture and writes to m_steps, so the frame that calls it must
        // not outlive the fixture.
        m_startup.trace = [this](const char* a_pStep) { m_steps.push_back(a_pStep); };
    }
    void TearDown() override
    {
        // The frame goes while the installation is still in use, as it may write files up to its
        // end: the preferences test reads qdforge.ini only after the frame is gone.
        m_pFrame.reset();
        std::filesystem::current_path(m_sCwd);
    }

    std::string Steps() const
    {
        std::string l_sSteps;
        for (const std::string& l_sStep : m_steps) {
            l_sSteps += (l_sSteps.empty() ? "" : " ") + l_sStep;
        }
        return l_sSteps;
    }

    qdv::test::TempInstall m_install;
    qdv::test::ScriptedPrompter m_prompter;
    std::string m_sCwd;
    TFrameStartup m_startup;
    std::vector<std::string> m_steps;
    std::unique_ptr<TfrmFrame> m_pFrame;
};

TEST_F(ForgeStartupOrder, ConstructorStepsAndShutdownRunInOrder)
{
    // A loopback device renders into memory instead of to sound hardware, so the sound can start
    // on a machine that has none.
    m_startup.createSound = [](int32_t a_n2D, int32_t a_n3D, const CTavString& a_sProvider) {
        return std::make_unique<CTavSound>(a_n2D, a_n3D, a_sProvider, qdv::sound::CreateOpenALLoopbackDevice());
    };
    m_pFrame = std::make_unique<TfrmFrame>();
    ASSERT_TRUE(m_pFrame->StartUp(m_startup));
    // The whole trace is compared, so a step added to StartUp or moved in it has to be changed
    // here too. Among the orders it holds: the preferences come before the undo stack, whose depth
    // they give, and the talk table is open before the captions are read.
    EXPECT_EQ(Steps(),
              "MessageQueue Preferences UndoStack BaseRoot ResourceManager TalkTable Resources Charset EngineInterface "
              "PatchFiles Layout BaseItems TwoDimArrays Sound NoModule ClipBoard SavedShortcuts ApplicationTitle DropFiles Hooks "
              "Modified Localize RecentFiles DisplayChecks SpellChecker Frames NoModuleCommands FindDialog Preview "
              "IdleHandler");
    EXPECT_TRUE(m_pFrame->SoundStarted);
    EXPECT_EQ(Text(m_pFrame->windowTitle()), "#7791");
    // Both expansions' key files opened.
    EXPECT_EQ(InstalledExpansions, 3);
    // The start-up ends with the one-time work still owed; it runs when the window is first shown
    // or resized.
    EXPECT_TRUE(m_pFrame->StartupPending);
    if (const char* l_pFolder = std::getenv("QDV_SCREENSHOT_DIR")) {
        // The welcome is answered without a window, since a modal one would block the test once
        // the frame is shown.
        m_pFrame->WelcomeRunner = [](TdlgWelcome&) { return 0; };
        m_pFrame->show();
        QApplication::processEvents();
        m_pFrame->grab().save(QString::fromUtf8(l_pFolder) + "/qdforge_started.png");
    }
    m_steps.clear();
    m_pFrame->ShutDown();
    // The sound settings are visited while the sound object still exists, just before "~Sound".
    // The start-up's steps were cleared above, so only the shutdown's are compared.
    EXPECT_EQ(Steps(),
              "~Preview ~Module ~PickerState ~BaseItems ~ClipBoard ~TwoDimArrays ~StartLocation ~BaseRoot "
              "~ResourceManager ~EngineInterface ~TalkTable SoundBias SoundVoice SoundMusic SoundEffects SoundSpeaker "
              "SoundRoomEffects SoundEffectsLevel ~Sound");
}

TEST_F(ForgeStartupOrder, FailedSoundTouchesNoSettingsAndTheLastModuleArgumentIsOpened)
{
    // An empty pointer acts as a machine without sound: StartUp must still answer true and carry
    // on.
    m_startup.createSound = [](int32_t, int32_t, const CTavString&) { return std::unique_ptr<CTavSound>(); };
    // Switches and file names are mixed on purpose. The switches count in upper and lower case,
    // and of the two file names only the later, second.mod, is opened.
    m_startup.arguments = {"first.mod", "/NOXP2", "second.mod", "/noxp1"};
    m_pFrame = std::make_unique<TfrmFrame>();
    std::vector<std::string> l_opened;
    m_pFrame->OpenModuleHandler = [&](const CTavString& a_sPath) { l_opened.emplace_back(a_sPath.CStr()); };
    ASSERT_TRUE(m_pFrame->StartUp(m_startup));
    EXPECT_FALSE(m_pFrame->SoundStarted);
    // Without either expansion nothing of theirs is opened.
    EXPECT_EQ(InstalledExpansions, 0);
    // The sound failure is told once, as an error.
    ASSERT_FALSE(m_prompter.Prompts().empty());
    EXPECT_EQ(Text(m_prompter.Prompts().back().sText), "#67740");
    // The first resize runs the one-time work; a second does not.
    m_steps.clear();
    // The one-time work may run here or at show(); in both cases the second resize must not open
    // the module again.
    m_pFrame->resize(900, 700);
    m_pFrame->show();
    QApplication::processEvents();
    m_pFrame->resize(950, 720);
    QApplication::processEvents();
    EXPECT_EQ(l_opened, std::vector<std::string>({"second.mod"}));
    EXPECT_EQ(Steps(), "OpenModule") << "with arguments the welcome never shows";
    // A dropped file is a module to open: the first of them only.
    QMimeData l_files;
    // Neither file has to exist, as OpenModuleHandler only records the path it is given.
    l_files.setUrls({QUrl::fromLocalFile("/mods/dropped.mod"), QUrl::fromLocalFile("/mods/other.mod")});
    // The event is handed over through a QObject pointer because event() is public there and
    // protected in QWidget; being virtual, it still reaches the window's own handler.
    QDropEvent l_drop(QPointF(10, 10), Qt::CopyAction, &l_files, Qt::LeftButton, Qt::NoModifier);
    // Delivered as the window system delivers it, without a drag of this process behind it.
    static_cast<QObject*>(m_pFrame.get())->event(&l_drop);
    EXPECT_EQ(l_opened, std::vector<std::string>({"second.mod", "/mods/dropped.mod"}));
    // The hint hook puts a status tip into the first panel.
    QStatusTipEvent l_tip(QStringLiteral("Create a new module."));
    QApplication::sendEvent(m_pFrame.get(), &l_tip);
    EXPECT_EQ(Text(m_pFrame->sbFrame->findChild<QLabel*>("sbFramePanel0")->text()), "Create a new module.");
    // The help hook answers handled and never calls the system's help; a context request opens
    // the topic in the help window.
    bool l_bCallHelp = true;
    // The flag starts as true so that its change to false can be seen. The first request is
    // handled without making the help window, so frmHelp is still null after it; the second makes
    // the window and sets its topic.
    EXPECT_TRUE(m_pFrame->ApplicationHelp(2, 5, l_bCallHelp));
    EXPECT_FALSE(l_bCallHelp);
    EXPECT_EQ(frmHelp, nullptr);
    EXPECT_TRUE(m_pFrame->ApplicationHelp(1, 4242, l_bCallHelp));
    ASSERT_NE(frmHelp, nullptr);
    EXPECT_EQ(frmHelp->GetTopic(), 4242);
    EXPECT_TRUE(frmHelp->isVisible());
    EXPECT_FALSE(m_pFrame->StartupPending);
    m_steps.clear();
    m_pFrame->ShutDown();
    // "Sound" is part of settings steps such as "SoundBias" and of "~Sound" as well, so one search
    // shows that a frame without sound runs none of them at shutdown.
    EXPECT_EQ(Steps().find("Sound"), std::string::npos);
}

TEST_F(ForgeStartupOrder, PreferencesGiveTheUndoDepthAndALanguageAboveFourSwitchesSpellingOffForGood)
{
    // Replaces the fixture's talk table. The 5 given to the writer is the language that must come
    // back as TextLanguage.
    qdv::test::TlkWriter l_talk(5);
    l_talk.AddText("only");
    ASSERT_TRUE(m_install.WriteFile("dialog.tlk", l_talk.Build()));
    ASSERT_TRUE(m_install.WriteFile("qdforge.ini", "[Undo]\nUndoStackSize=-3\n[Spelling]\nEnableSpellCheck=1\n"));
    m_startup.createSound = [](int32_t, int32_t, const CTavString&) { return std::unique_ptr<CTavSound>(); };
    m_pFrame = std::make_unique<TfrmFrame>();
    ASSERT_TRUE(m_pFrame->StartUp(m_startup));
    // The file asks for a depth of -3, which is raised to 1.
    EXPECT_EQ(m_pFrame->UndoDepth, 1);
    EXPECT_EQ(m_pFrame->TextLanguage, 5);
    EXPECT_EQ(g_pQDTOptions->EnableSpellCheck, 0);
    // The settings file is read only once the frame is gone. By then the 1 written above must have
    // been replaced by 0, so that spelling stays off at the next start as well.
    m_pFrame.reset();
    EXPECT_NE(m_install.ReadFile("qdforge.ini").find("EnableSpellCheck=0"), std::string::npos)
        << m_install.ReadFile("qdforge.ini");
}

TEST_F(ForgeStartupOrder, InactiveWindowLeavesCutCopyPasteWithoutShortcuts)
{
    m_startup.createSound = [](int32_t, int32_t, const CTavString&) { return std::unique_ptr<CTavSound>(); };
    m_pFrame = std::make_unique<TfrmFrame>();
    int l_nWelcomes = 0;
    // Counts its calls and answers 0 each time, as the counter is above 0 from the first call on.
    m_pFrame->WelcomeRunner = [&](TdlgWelcome&) { return ++l_nWelcomes > 0 ? 0 : 1; };
    ASSERT_TRUE(m_pFrame->StartUp(m_startup));
    // Without arguments and with the welcome on, the one-time work shows the welcome, once.
    m_pFrame->show();
    QApplication::processEvents();
    m_pFrame->resize(1000, 800);
    QApplication::processEvents();
    EXPECT_EQ(l_nWelcomes, 1);
    // Sent by hand, because the platform may report no activation change of its own. The loop
    // below compares with the window's real state, so it holds both ways: active means the keys
    // are set, inactive means they are empty.
    QEvent l_change(QEvent::ActivationChange);
    QApplication::sendEvent(m_pFrame.get(), &l_change);
    const bool l_bActive = m_pFrame->isActiveWindow();
    for (const char* l_pName : {"actCut", "actCopy", "actPaste"}) {
        EXPECT_EQ(m_pFrame->Action(l_pName)->shortcut().isEmpty(), !l_bActive) << l_pName;
    }
    m_pFrame->activateWindow();
    QApplication::processEvents();
    // Without the focus the return of the shortcuts cannot be seen, so the rest is skipped and not
    // failed.
    if (!m_pFrame->isActiveWindow()) {
        GTEST_SKIP() << "the platform gives no window the focus";
    }
    QApplication::sendEvent(m_pFrame.get(), &l_change);
    EXPECT_EQ(Text(m_pFrame->Action("actCut")->shortcut().toString()), "Ctrl+X");
}

}  // namespace
