// The main window as a person meets it: started on an installation of its own, shown offscreen,
// driven through Qt's input layer (menus opened by mouse, commands run from them, the window
// closed the way its close box closes it), and checked on its own pictures.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/localize.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/help.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/searchdialogs.h"
#include "qdtoolset/welcome.h"
#include "lumarin/lumarininterface.h"
#include "lumarin/texturebudget.h"
#include "sound/tavsound.h"
#include "tavbase/tavbase.h"
#include "testsupport/erfwriter.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace forgewindow_test {

using qdv::forms::Answer;

// Turns a QString into a type that gtest prints readably when a comparison fails.
std::string Text(const QString& a_sText)
{
    return a_sText.toStdString();
}

// Pixels of a region that stand out from the region's own first pixel (its background).
int DrawnPixels(const QImage& a_image, const QRect& a_region)
{
    // Clipped first because a pixel outside the image has no valid colour.
    const QRect l_region = a_region.intersected(a_image.rect());
    // An empty region also counts as 0, so a caller that expects 0 must check first that its
    // region has a size.
    if (l_region.isEmpty()) {
        return 0;
    }
    const QColor l_background = a_image.pixelColor(l_region.topLeft());
    int l_nDrawn = 0;
    // QRect's bottom() and right() are the last row and column inside the region, hence the
    // inclusive comparison.
    for (int l_y = l_region.top(); l_y <= l_region.bottom(); ++l_y) {
        for (int l_x = l_region.left(); l_x <= l_region.right(); ++l_x) {
            const QColor l_c = a_image.pixelColor(l_x, l_y);
            // The differences of the three channels are added up and must exceed 60. A grey of 220
            // on a background of 240 gives exactly 60 and is not counted; 219 gives 63 and is.
            if (std::abs(l_c.red() - l_background.red()) + std::abs(l_c.green() - l_background.green()) +
                    std::abs(l_c.blue() - l_background.blue()) >
                60) {
                ++l_nDrawn;
            }
        }
    }
    return l_nDrawn;
}

// The region a child covers in the window's own picture.
QRect RegionOf(const QWidget* a_pWindow, const QWidget* a_pChild)
{
    // mapTo needs a_pWindow to be an ancestor of a_pChild.
    return QRect(a_pChild->mapTo(a_pWindow, QPoint(0, 0)), a_pChild->size());
}

// Opens a menu of the menu bar, or an item's sub-menu, by a mouse click on it, and waits until it
// shows.
QMenu* OpenMenu(QWidget* a_pOwner, QAction* a_pItem)
{
    // QMenuBar and QMenu each have their own actionGeometry, with no common base to call it
    // through. Whatever is not a menu bar is cast to QMenu unchecked, so a_pOwner must be one of
    // the two.
    const QRect l_at = qobject_cast<QMenuBar*>(a_pOwner) != nullptr
                           ? static_cast<QMenuBar*>(a_pOwner)->actionGeometry(a_pItem)
                           : static_cast<QMenu*>(a_pOwner)->actionGeometry(a_pItem);
    QTest::mouseClick(a_pOwner, Qt::LeftButton, Qt::NoModifier, l_at.center());
    // The item must carry a sub-menu, since the wait below reads through this pointer. If the menu
    // fails to show, the failure is recorded and the menu is returned all the same.
    QMenu* l_pMenu = a_pItem->menu();
    EXPECT_TRUE(QTest::qWaitFor([l_pMenu] { return l_pMenu->isVisible(); })) << Text(a_pItem->objectName());
    return l_pMenu;
}

void ClickItem(QMenu* a_pMenu, QAction* a_pItem)
{
    // ASSERT leaves this helper and not the calling test, so the test goes on after a failure
    // here.
    ASSERT_TRUE(a_pMenu->actions().contains(a_pItem)) << Text(a_pItem->objectName());
    QTest::mouseClick(a_pMenu, Qt::LeftButton, Qt::NoModifier, a_pMenu->actionGeometry(a_pItem).center());
}

// Looks at the menu's own entries, not into sub-menus, which is why a nested item needs its parent
// menu opened first.
QAction* Item(QMenu* a_pMenu, const char* a_pName)
{
    for (QAction* l_pItem : a_pMenu->actions()) {
        if (l_pItem->objectName() == QLatin1String(a_pName)) {
            return l_pItem;
        }
    }
    ADD_FAILURE() << "no item " << a_pName;
    return nullptr;
}

// An installation with its aliases, a talk table in which entry n reads "#n", and the base
// game's key file.
class ForgeMainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        // Remembered here because the current folder belongs to the whole process; TearDown puts
        // it back for the tests that follow.
        m_sCwd = std::filesystem::current_path().string();
        // The aliases are relative, so they depend on the program folder given below rather than
        // on where the test runs.
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Alias]\nHD0=.\\\nOVERRIDE=.\\override\nMODULES=.\\modules\n"));
        ASSERT_TRUE(m_install.MakeDir("override"));
        ASSERT_TRUE(m_install.MakeDir("modules"));
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000)));
        qdv::test::BifWriter l_bif;
        // The index returned here goes into the key file, which ties the name "fromchitin" to this
        // resource.
        const uint32_t l_nIndex = l_bif.Add(2017, "2DA V2.0\n\nchitin\n");
        // Built before the key file, because the key's entry for the archive records its finished
        // size.
        const std::string l_sBif = l_bif.Build();
        qdv::test::KeyWriter l_keys;
        l_keys.AddKey("fromchitin", 2017, l_keys.AddBif("data\\chitin.bif", static_cast<uint32_t>(l_sBif.size())),
                      l_nIndex);
        ASSERT_TRUE(m_install.WriteFile("data/chitin.bif", l_sBif));
        ASSERT_TRUE(m_install.WriteFile("chitin.key", l_keys.Build()));
        m_startup.sProgramFolder = m_install.Root().c_str();
        m_startup.registryKeyExists = [] { return true; };
        // Collects the names of the steps as they run; the shutdown order is checked against this
        // list.
        m_startup.trace = [this](const char* a_pStep) { m_steps.push_back(a_pStep); };
        // Hands back no sound object, so the tests do not depend on an audio device.
        m_startup.createSound = [](int32_t, int32_t, const CTavString&) { return std::unique_ptr<CTavSound>(); };
    }
    void TearDown() override
    {
        // The windows were created with the frame as their argument, so they go before it. After
        // Stop this runs a second time, with the windows freed and the frame already null.
        FreeApplicationWindows();
        m_pFrame.reset();
        // Comes before the fixture's members are destroyed, so the process is not left standing in
        // the temporary installation while that is being removed.
        std::filesystem::current_path(m_sCwd);
    }

    // The editor's start-up as its program entry runs it, without the welcome dialog.
    void Start()
    {
        m_pFrame = std::make_unique<TfrmFrame>();
        // Both handlers are set before StartUp so that anything it triggers meets them. This one
        // answers 0 without running the dialog, which would otherwise wait for a person.
        m_pFrame->WelcomeRunner = [](TdlgWelcome&) { return 0; };
        // Records the path instead of loading a module, so a test can tell which file was asked
        // for.
        m_pFrame->OpenModuleHandler = [this](const CTavString& a_sPath) { m_opened.emplace_back(a_sPath.CStr()); };
        // On failure this leaves Start before the application windows are created.
        ASSERT_TRUE(m_pFrame->StartUp(m_startup));
        CreateApplicationWindows(m_pFrame.get());
    }
    // Kept apart from Start because several tests look at options and state without needing a
    // window on screen.
    void Show()
    {
        m_pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
    }
    // What the program entry does after the message loop.
    void Stop()
    {
        // Same order as in TearDown, with ShutDown between the two. Tests read qdforge.ini after
        // this, once the shutdown has written it.
        FreeApplicationWindows();
        m_pFrame->ShutDown();
        m_pFrame.reset();
    }
    std::string Steps() const
    {
        std::string l_sSteps;
        for (const std::string& l_sStep : m_steps) {
            // A blank goes in front of every step but the first, so two steps read "~Preview
            // ~Module".
            l_sSteps += (l_sSteps.empty() ? "" : " ") + l_sStep;
        }
        return l_sSteps;
    }

    qdv::test::TempInstall m_install;
    qdv::test::ScriptedPrompter m_prompter;
    std::string m_sCwd;
    TFrameStartup m_startup;
    std::vector<std::string> m_steps;
    std::vector<std::string> m_opened;
    // Declared last and therefore destroyed first, while the lists its callbacks write to still
    // exist.
    std::unique_ptr<TfrmFrame> m_pFrame;
};

// Runs one session from start to close box and then a second start, so later parts build on
// earlier ones: the message log hidden through the menu is what the ini file and the restart are
// checked for.
TEST_F(ForgeMainWindow, MenusCommandsAndTheCloseBoxDriveTheRealWindow)
{
    Start();
    Show();
    EXPECT_EQ(dlgFindInstance, m_pFrame->FindDialog);
    ASSERT_NE(dlgScriptSearch, nullptr);
    ASSERT_NE(dlgConversationSearch, nullptr);
    ASSERT_NE(dlgResTypeSelector, nullptr);
    // No module: the module commands wait, the palette stays away, the caption is the title.
    EXPECT_FALSE(m_pFrame->Action("actClose")->isEnabled());
    EXPECT_FALSE(m_pFrame->Action("actWizardArea")->isEnabled());
    EXPECT_FALSE(m_pFrame->Action("miCreatureWizard")->isVisible());
    EXPECT_FALSE(m_pFrame->Action("actShowPanePalette")->isEnabled());
    EXPECT_TRUE(m_pFrame->fraPalettes->isHidden());
    EXPECT_EQ(Text(m_pFrame->windowTitle()), "#7791");
    // A first start without stored placement: the smallest size.
    EXPECT_EQ(m_pFrame->size(), QSize(780, 550));
    // The message log keeps its designed height.
    EXPECT_NEAR(m_pFrame->Control("pBottom")->height(), 77, 2);

    // The tool buttons show pictures, not texts.
    QImage l_picture = m_pFrame->grab().toImage();
    for (const char* l_pName : {"sbFileNew", "sbFileOpen", "sbFileSave", "sbDrawCreatures", "tbPreview"}) {
        const QToolButton* l_pButton = static_cast<QToolButton*>(m_pFrame->Control(l_pName));
        EXPECT_EQ(l_pButton->toolButtonStyle(), Qt::ToolButtonIconOnly) << l_pName;
        EXPECT_FALSE(l_pButton->icon().isNull()) << l_pName;
        // Having an icon does not prove that it is drawn, so the button's area in the grabbed
        // picture must hold more than 12 pixels that differ from its corner.
        EXPECT_GT(DrawnPixels(l_picture, RegionOf(m_pFrame.get(), l_pButton)), 12) << l_pName;
    }
    EXPECT_EQ(m_pFrame->ilFrame.size(), 27u);
    EXPECT_EQ(m_pFrame->ilObjectMode.size(), 2u);

    // The File menu opens under the mouse and lists its items; Escape closes it again.
    QMenuBar* l_pBar = m_pFrame->menuBar();
    QMenu* l_pFile = OpenMenu(l_pBar, m_pFrame->Action("miFile"));
    ASSERT_NE(l_pFile, nullptr);
    EXPECT_EQ(Text(Item(l_pFile, "miFileNew")->text()), "#67302");
    EXPECT_EQ(Text(l_pFile->actions().back()->objectName()), "miFileExit");
    QTest::keyClick(l_pFile, Qt::Key_Escape);
    // Waits for the menu to go, because an open popup would take the next click on the menu bar.
    ASSERT_TRUE(QTest::qWaitFor([l_pFile] { return !l_pFile->isVisible(); }));

    // View > Interface Panels > Message Log hides the message log: the area takes its place.
    const QRect l_log = RegionOf(m_pFrame.get(), m_pFrame->mMessages);
    // The log's place is taken while it is still shown; afterwards it is the only record of where
    // to look for the freed space.
    ASSERT_GT(l_log.height(), 20);
    QMenu* l_pView = OpenMenu(l_pBar, m_pFrame->Action("miView"));
    QMenu* l_pPanels = OpenMenu(l_pView, m_pFrame->Action("miViewControls"));
    ClickItem(l_pPanels, Item(l_pPanels, "miFeedback"));
    // The log may vanish with a hidden parent, in which case isHidden() stays false for the log
    // itself; isVisible() covers that.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return m_pFrame->mMessages->isHidden() || !m_pFrame->mMessages->isVisible(); }));
    EXPECT_FALSE(m_pFrame->Action("actShowPaneMessageLog")->isChecked());
    // Choosing an item two levels down must close the parent menu too.
    EXPECT_TRUE(QTest::qWaitFor([l_pView] { return !l_pView->isVisible(); }));
    QWidget* l_pArea = m_pFrame->Control("pArea");
    // The layout settles after the events have run, so the area's new size is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return RegionOf(m_pFrame.get(), l_pArea).contains(l_log.center()); }));
    l_picture = m_pFrame->grab().toImage();
    // Where the log was, below the area, the area panel's plain face shows.
    const QRect l_freed = RegionOf(m_pFrame.get(), l_pArea).intersected(l_log).adjusted(4, 4, -4, -4);
    // Together with the width check this makes the count of 0 below mean something, since an empty
    // region would give 0 as well. The inset of 4 pixels keeps borders out of the count.
    ASSERT_GT(l_freed.height(), 10);
    ASSERT_GT(l_freed.width(), 100);
    EXPECT_EQ(DrawnPixels(l_picture, l_freed), 0);
    // Optional: with the variable set, the picture is kept for a person to look at; the checks do
    // not depend on it.
    if (const char* l_pFolder = std::getenv("QDV_SCREENSHOT_DIR")) {
        l_picture.save(QString::fromUtf8(l_pFolder) + "/qdforge_window.png");
    }

    // F1 is the help hook: the help window shows.
    ASSERT_NE(frmHelp, nullptr);
    EXPECT_FALSE(frmHelp->isVisible());
    QTest::keyClick(m_pFrame.get(), Qt::Key_F1);
    EXPECT_TRUE(QTest::qWaitFor([] { return frmHelp != nullptr && frmHelp->isVisible(); }));

    // The close box: the close query closes the (absent) module, the window goes, and the
    // program entry's shutdown follows in its order.
    m_steps.clear();
    // Closed through the native window handle, so the request arrives as the window system's would
    // and passes through the close event.
    m_pFrame->windowHandle()->close();
    // Closing hides the window but leaves the frame object alive, which Stop needs for its
    // shutdown.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_pFrame->isVisible(); }));
    Stop();
    // The list was emptied just before the close, so it holds nothing of the start-up. The talk
    // table goes last, after the engine interface and the resource manager.
    EXPECT_EQ(Steps(),
              "~Preview ~Module ~PickerState ~BaseItems ~ClipBoard ~TwoDimArrays ~StartLocation ~BaseRoot "
              "~ResourceManager ~EngineInterface ~TalkTable");
    const std::string l_sIni = m_install.ReadFile("qdforge.ini");
    EXPECT_NE(l_sIni.find("MessagesVisible=0"), std::string::npos) << l_sIni;

    // The next start keeps the message log hidden.
    Start();
    Show();
    // The whole bottom panel is hidden after the restart, not merely the log inside it.
    EXPECT_TRUE(m_pFrame->Control("pBottom")->isHidden());
    EXPECT_FALSE(m_pFrame->Action("actShowPaneMessageLog")->isChecked());
}

TEST_F(ForgeMainWindow, RecentFilesKeepFourNewestFirstAndOpenFromTheFileMenu)
{
    std::vector<std::string> l_paths;
    // Five files for a list of four, so one must fall out; the name with "&" tests the escaping in
    // the menu.
    for (const char* l_pName : {"one.mod", "two.mod", "r&d.mod", "four.mod", "five.mod"}) {
        ASSERT_TRUE(m_install.WriteFile(std::string("modules/") + l_pName, "MOD V1.0"));
        l_paths.push_back(m_install.Path(std::string("modules/") + l_pName));
    }
    Start();
    QMenu* l_pFile = m_pFrame->findChild<QMenu*>(QStringLiteral("miFile"));
    // No recent files: Export's separator comes straight before Exit.
    ASSERT_EQ(l_pFile->actions().size(), 12);
    // A file that does not exist is refused and leaves the list empty.
    m_pFrame->AddRecentFile(CTavString(m_install.Path("modules/missing.mod").c_str()));
    EXPECT_TRUE(g_pQDTOptions->slMRUList.empty());
    for (const std::string& l_sPath : l_paths) {
        m_pFrame->AddRecentFile(CTavString(l_sPath.c_str()));
    }
    // After the five additions the list reads five, four, r&d, two, and one.mod has dropped out.
    // Adding r&d again moves it to the front without a second entry, giving r&d, five, four, two.
    m_pFrame->AddRecentFile(CTavString(l_paths[2].c_str()));
    const QStringList& l_list = g_pQDTOptions->slMRUList;
    ASSERT_EQ(l_list.size(), 4);
    EXPECT_EQ(Text(l_list[0]), l_paths[2]);
    EXPECT_EQ(Text(l_list[1]), l_paths[4]);
    EXPECT_EQ(Text(l_list[2]), l_paths[3]);
    EXPECT_EQ(Text(l_list[3]), l_paths[1]);
    QAction* l_pFirst = m_pFrame->Action("MRU0");
    ASSERT_NE(l_pFirst, nullptr);
    QString l_sShown = QString::fromStdString(l_paths[2]);
    // In a Qt menu text a single "&" marks the shortcut letter, so one that belongs to the file
    // name is doubled. The "&1 " in front makes the digit 1 the shortcut.
    l_sShown.replace(QStringLiteral("&"), QStringLiteral("&&"));
    EXPECT_EQ(l_pFirst->text(), QStringLiteral("&1 ") + l_sShown);
    EXPECT_EQ(qdv::forms::GetTag(l_pFirst), -1);
    // Of the 12 items counted above, Exit had index 11. The four recent files now take 11 to 14,
    // their separator 15, and Exit moves to 16.
    EXPECT_EQ(Text(l_pFile->actions().at(15)->objectName()), "MRUSeparator");

    // Chosen from the menu it opens the file it names, "&" and all; the open puts it first again,
    // rebuilding the menu under the item clicked.
    m_pFrame->OpenModuleHandler = [this](const CTavString& a_sPath) {
        m_opened.emplace_back(a_sPath.CStr());
        // Adding the path from inside the handler rebuilds the list while the click on one of its
        // items is still being handled.
        m_pFrame->AddRecentFile(a_sPath);
    };
    Show();
    QMenu* l_pOpen = OpenMenu(m_pFrame->menuBar(), m_pFrame->Action("miFile"));
    ClickItem(l_pOpen, l_pFirst);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_opened.empty(); }));
    // The path must come back exact, with one "&" and no "&1 " in front, so it cannot simply be
    // the text of the item.
    EXPECT_EQ(m_opened.back(), l_paths[2]);
    // The handler loads no module, so Open is available again while Save still has nothing to
    // save.
    EXPECT_TRUE(m_pFrame->Action("actOpen")->isEnabled());
    EXPECT_FALSE(m_pFrame->Action("actSave")->isEnabled());

    // The list lives in the preferences: a restart shows the same four.
    Stop();
    Start();
    ASSERT_EQ(g_pQDTOptions->slMRUList.size(), 4);
    EXPECT_EQ(Text(g_pQDTOptions->slMRUList[0]), l_paths[2]);
    EXPECT_NE(m_pFrame->Action("MRU3"), nullptr);
}

TEST_F(ForgeMainWindow, StoredLayoutPlacesTheWindowAndFloatsAToolbar)
{
    // Written before Start, since the stored layout is read during start-up.
    ASSERT_TRUE(m_install.WriteFile("qdforge.ini",
                                    "[Application]\nWidth=900\nHeight=640\nLeft=30\nTop=40\n"
                                    "ContentsWidth=150\nContentsVisible=1\nMessagesHeight=120\n"
                                    "[Toolbars]\nDisplayDocked=0\nDisplayWidth=120\nDisplayHeight=40\n"
                                    "FiltersVisible=0\n[Sound]\nEnable Area Music=1\nEnable Area Sounds=0\n"));
    Start();
    Show();
    EXPECT_EQ(m_pFrame->size(), QSize(900, 640));
    EXPECT_EQ(m_pFrame->pos(), QPoint(30, 40));
    // Band 1 is governed by the Display keys and band 3 by the Filters keys of the ini file.
    QToolBar* l_pDisplay = m_pFrame->Band(1);
    EXPECT_TRUE(l_pDisplay->isFloating());
    EXPECT_EQ(l_pDisplay->size(), QSize(120, 40));
    EXPECT_FALSE(m_pFrame->Band(0)->isFloating());
    EXPECT_TRUE(m_pFrame->Band(3)->isHidden());
    EXPECT_FALSE(m_pFrame->Action("actShowToolbarFilters")->isChecked());
    // The pane gets its width from ContentsWidth once the layout has run, so the value is waited
    // for.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_pFrame->fraInventory->width() == 150; }))
        << m_pFrame->fraInventory->width();
    EXPECT_NEAR(m_pFrame->Control("pBottom")->height(), 120, 2);
    // The sound preview switches show on their commands and buttons.
    EXPECT_TRUE(m_pFrame->Action("actPreviewAmbientMusic")->isChecked());
    EXPECT_TRUE(static_cast<QToolButton*>(m_pFrame->Control("tbAmbientMusic"))->isChecked());
    EXPECT_FALSE(m_pFrame->Action("actPreviewPlacedSounds")->isChecked());
    EXPECT_FALSE(m_pFrame->Action("actPreviewAmbientSound")->isChecked());
    // Docked again by the preferences, the band is back among the others.
    g_pQDTOptions->DisplayDocked = 1;
    // Changing an option does nothing by itself; this call carries it over to the window. It works
    // in both directions, as floating the band again further down shows.
    m_pFrame->ApplyLayoutOptions();
    EXPECT_FALSE(l_pDisplay->isFloating());
    // A top edge less than 40 below the menu bar's height means the band sits in the first row
    // under the menu.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return l_pDisplay->isVisible() && l_pDisplay->y() < m_pFrame->menuBar()->height() + 40;
    })) << l_pDisplay->y();
    EXPECT_EQ(m_pFrame->toolBarArea(l_pDisplay), Qt::TopToolBarArea);
    g_pQDTOptions->DisplayDocked = 0;
    m_pFrame->ApplyLayoutOptions();
    EXPECT_TRUE(l_pDisplay->isFloating());
    // The tool bar command shows the band again.
    m_pFrame->Action("actShowToolbarFilters")->trigger();
    EXPECT_FALSE(m_pFrame->Band(3)->isHidden());
    // Hiding the control bar hides the docked bands and leaves the floating one.
    m_pFrame->Action("actShowPaneToolbar")->trigger();
    EXPECT_TRUE(m_pFrame->Band(0)->isHidden());
    // A hidden control bar thus does not imply that each band is hidden; a floating one is judged
    // by its own setting.
    EXPECT_FALSE(l_pDisplay->isHidden());
    // A maximised window keeps the placement it had before.
    m_pFrame->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pFrame->isMaximized(); }));
    m_pFrame->SaveLayoutOptions();
    // The maximised state is stored as 2, while Width and Top still hold 900 and 40 from before,
    // so a later start can return to that size.
    EXPECT_EQ(g_pQDTOptions->State, 2);
    EXPECT_EQ(g_pQDTOptions->Width, 900);
    EXPECT_EQ(g_pQDTOptions->Top, 40);
    // Back to normal before Stop, because the file is expected to say State=0 and not the 2 saved
    // a moment ago.
    m_pFrame->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_pFrame->isMaximized(); }));
    Stop();
    const std::string l_sIni = m_install.ReadFile("qdforge.ini");
    // ToolbarVisible=0 comes from hiding the control bar and FiltersVisible=1 from the command
    // that showed the filters again; both replace what the test started from.
    for (const char* l_pLine : {"ToolbarVisible=0", "FiltersVisible=1", "Width=900", "ContentsWidth=150", "State=0"}) {
        EXPECT_NE(l_sIni.find(l_pLine), std::string::npos) << l_pLine << "\n" << l_sIni;
    }
}

TEST_F(ForgeMainWindow, IdleDrawingRunsWhileActiveAndStopsWhenRemoved)
{
    Start();
    Show();
    m_pFrame->activateWindow();
    // Idle drawing is tied to an active application, and some platforms do not activate one; the
    // test is then skipped rather than failed.
    if (!QTest::qWaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; })) {
        GTEST_SKIP() << "the platform makes no application active";
    }
    ASSERT_TRUE(m_pFrame->IdleHandlerInstalled());
    const int l_nBefore = m_pFrame->IdleRenders;
    // Asks for at least three further renders, so that a single leftover one does not pass for a
    // running handler.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_pFrame->IdleRenders > l_nBefore + 2; }));
    m_pFrame->RemoveIdleHandler();
    const int l_nRemoved = m_pFrame->IdleRenders;
    QTest::qWait(250);
    // The count is read after the removal and must stand still for a quarter of a second while
    // events are processed.
    EXPECT_EQ(m_pFrame->IdleRenders, l_nRemoved);
    // A pane command puts it back when done.
    m_pFrame->Action("actShowPaneModuleContents")->trigger();
    EXPECT_TRUE(m_pFrame->IdleHandlerInstalled());
    // Starts as true so that the false below can only come from the call: drawing reports that it
    // wants to go on.
    bool l_bDone = true;
    m_pFrame->IdleRender(l_bDone);
    EXPECT_FALSE(l_bDone);
}

// One row describes what lies in modules/temp0 before the check, the answer given to the prompt,
// and what is expected of the return value, the folder and the module.
struct WorkFolderCase {
    const char* pName;
    bool bModuleInfo;
    bool bOtherFile;
    bool bEmptyFolder;
    Answer answer;
    bool bResult;
    bool bFolderStays;
    bool bModuleOpen;
};

// gtest finds this by the argument's type, so it has to stay in the struct's namespace; without it
// a failing case is printed as raw bytes.
void PrintTo(const WorkFolderCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

class ForgeWorkFolder : public ForgeMainWindow, public ::testing::WithParamInterface<WorkFolderCase> {};

// The check returns false in two cases, a cancelled module and other files that are to be kept; in
// both the folder stays and no module opens. Taking up a module also keeps the folder but returns
// true.
TEST_P(ForgeWorkFolder, LeftOversAreTakenUpOrDeletedOnRequest)
{
    const WorkFolderCase& l_case = GetParam();
    if (l_case.bModuleInfo) {
        // A real module description is written, because a Yes has to open it as a module.
        TIFO l_info;
        l_info.SetDefaults();
        ASSERT_TRUE(m_install.MakeDir("modules/temp0"));
        ASSERT_EQ(l_info.WriteIFO(CTavString(m_install.Path("modules/temp0/module.ifo").c_str())), 1);
    }
    if (l_case.bOtherFile) {
        ASSERT_TRUE(m_install.WriteFile("modules/temp0/deep/left.txt", "x"));
    }
    if (l_case.bEmptyFolder) {
        // Holds no file at any depth, so the folder is removed without asking.
        ASSERT_TRUE(m_install.MakeDir("modules/temp0/empty"));
    }
    Start();
    // Forgets whatever start-up may have asked, so that the first prompt seen below is the one
    // from this check.
    m_prompter.Clear();
    m_prompter.Answer(l_case.answer);
    EXPECT_EQ(m_pFrame->CheckWorkFolder(), l_case.bResult);
    EXPECT_EQ(m_install.Exists("modules/temp0"), l_case.bFolderStays);
    EXPECT_EQ(m_pFrame->Module != nullptr, l_case.bModuleOpen);
    // Module information takes precedence over other files: the case with both,
    // LeftOverModuleDeleted, expects the module question first. That question offers Cancel, which
    // is neither taking up nor deleting.
    if (l_case.bModuleInfo) {
        ASSERT_FALSE(m_prompter.Prompts().empty());
        EXPECT_EQ(Text(m_prompter.Prompts().front().sText), "#8098");
        EXPECT_EQ(m_prompter.Prompts().front().buttons, qdv::forms::Buttons::kYesNoCancel);
    } else if (l_case.bOtherFile) {
        ASSERT_FALSE(m_prompter.Prompts().empty());
        EXPECT_EQ(Text(m_prompter.Prompts().front().sText), "#12337");
    } else {
        // Neither a missing folder nor one with just empty folders leads to a question.
        EXPECT_TRUE(m_prompter.Prompts().empty());
    }
    // A taken-up module's work lies only in its work folder: closing it asks first, and a No lets
    // the folder go, as closing any module empties its own; without a module it stays as it was.
    m_prompter.Clear();
    m_prompter.Answer(Answer::kNo);
    m_pFrame->actCloseExecute();
    // Without a module the number of prompts is left unchecked; with one, closing must ask exactly
    // once.
    if (l_case.bModuleOpen) {
        ASSERT_EQ(m_prompter.Prompts().size(), 1u);
        EXPECT_EQ(Text(m_prompter.Prompts().front().sText), "#67395");
    }
    EXPECT_EQ(m_pFrame->Module, nullptr);
    // The folder survives only where it stayed before and no module was opened from it, as in
    // LeftOverModuleCancelled and OtherFilesKept.
    EXPECT_EQ(m_install.Exists("modules/temp0"), l_case.bFolderStays && !l_case.bModuleOpen);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ForgeWorkFolder, ::testing::Values(
    WorkFolderCase{"NoFolder", false, false, false, Answer::kOk, true, false, false},
    WorkFolderCase{"EmptyFoldersAreRemoved", false, false, true, Answer::kOk, true, false, false},
    WorkFolderCase{"LeftOverModuleTakenUp", true, false, false, Answer::kYes, true, true, true},
    WorkFolderCase{"LeftOverModuleDeleted", true, true, false, Answer::kNo, true, false, false},
    WorkFolderCase{"LeftOverModuleCancelled", true, false, false, Answer::kCancel, false, true, false},
    WorkFolderCase{"OtherFilesDeleted", false, true, false, Answer::kYes, true, false, false},
    WorkFolderCase{"OtherFilesKept", false, true, false, Answer::kNo, false, true, false}),
    [](const ::testing::TestParamInfo<WorkFolderCase>& a_info) { return std::string(a_info.param.pName); });
// clang-format on

struct TexturePackCase {
    const char* pName;
    int nGame;                 // [Display Options] "TexturePack" of qdv.ini
    const char* pPreferences;  // [Area] of qdforge.ini
    int nPack;                 // the preference afterwards
    const char* apSlots[9];    // the slots' archives after the start ("" empty)
    // In the cases below quality 1 gives 14680064 (14 * 1024 * 1024), quality 2 gives 30 and
    // quality 3 gives 52 times the same unit. Quality 0 shares the value of quality 1.
    int32_t nBudget;
};

void PrintTo(const TexturePackCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

class ForgeTexturePacks : public ForgeMainWindow, public ::testing::WithParamInterface<TexturePackCase> {
protected:
    void SetUp() override
    {
        ForgeMainWindow::SetUp();
        // The budget belongs to the process and not to the frame, so each case starts from the
        // same value. The unknown quality 5 relies on this: it expects the budget to be left as it
        // was.
        ResetTextureBudget();
    }
    void TearDown() override
    {
        ForgeMainWindow::TearDown();
        // Done after the frame is gone, so that tests of other suites do not inherit this case's
        // budget.
        ResetTextureBudget();
    }
};

// Tiles come in three grades, tpc, tpb and tpa for qualities 1, 2 and 3. The other textures have
// two, tpc for 1 and tpa for 2 and 3, so quality 2 pairs tiles_tpb with textures_tpa.
TEST_P(ForgeTexturePacks, TheQualityChoosesTheArchivesAndTheBudget)
{
    const TexturePackCase& l_case = GetParam();
    // Archives of several grades exist in every case, so the slots reflect the chosen quality and
    // not which files happen to be there.
    for (const char* l_pPack : {"tiles_tpa", "tiles_tpb", "tiles_tpc", "textures_tpa", "textures_tpc", "gui_32bit",
                                "xp1_gui", "xp2_gui", "xp1_tex_tpa", "xp1_tex_tpc", "xp2_tex_tpa", "xp2_tex_tpc"}) {
        qdv::test::ErfWriter l_archive("ERF ");
        // The resource is named after its archive, for instance "rtiles_tpa", so no two archives
        // hold the same name.
        l_archive.Add(std::string("r") + l_pPack, 10, "x");
        ASSERT_TRUE(m_install.WriteFile(std::string("texturepacks/") + l_pPack + ".erf", l_archive.Build()));
    }
    // Replaces the qdv.ini of the base fixture, hence the repeated aliases next to the new
    // TEXTUREPACKS.
    ASSERT_TRUE(m_install.WriteFile("qdv.ini",
                                    "[Alias]\nHD0=.\\\nOVERRIDE=.\\override\nMODULES=.\\modules\n"
                                    "TEXTUREPACKS=.\\texturepacks\n[Display Options]\nTexturePack=" +
                                        std::to_string(l_case.nGame) + "\n"));
    ASSERT_TRUE(m_install.WriteFile("qdforge.ini", std::string("[Area]\n") + l_case.pPreferences));
    Start();
    // With UseGameTexturePack=1 the preference takes over the game's number. With 0 it keeps its
    // own: the game says 1, the preferences say 3, and 3 stays.
    EXPECT_EQ(g_pQDTOptions->TexturePack, l_case.nPack);
    for (int l_nSlot = 0; l_nSlot < 9; ++l_nSlot) {
        // A slot holds the alias and the bare name without ".erf". Slots 3 and 6 are empty in
        // every case.
        const std::string l_sExpected =
            *l_case.apSlots[l_nSlot] != '\0' ? std::string("TEXTUREPACKS:") + l_case.apSlots[l_nSlot] : "";
        EXPECT_EQ(std::string(m_pFrame->EngineInterface()->GetTexturePack(l_nSlot).CStr()), l_sExpected) << l_nSlot;
    }
    EXPECT_EQ(GetTextureMemoryBudget(), l_case.nBudget);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ForgeTexturePacks, ::testing::Values(
    TexturePackCase{"GameQualityTwo", 2, "UseGameTexturePack=1\n", 2,
                    {"tiles_tpb", "textures_tpa", "gui_32bit", "", "xp1_tex_tpa", "xp1_gui", "", "xp2_tex_tpa", "xp2_gui"},
                    31457280},
    TexturePackCase{"OwnQualityThreeIgnoresTheGame", 1, "UseGameTexturePack=0\nTexturePack=3\n", 3,
                    {"tiles_tpa", "textures_tpa", "gui_32bit", "", "xp1_tex_tpa", "xp1_gui", "", "xp2_tex_tpa", "xp2_gui"},
                    54525952},
    TexturePackCase{"QualityOne", 1, "UseGameTexturePack=1\n", 1,
                    {"tiles_tpc", "textures_tpc", "gui_32bit", "", "xp1_tex_tpc", "xp1_gui", "", "xp2_tex_tpc", "xp2_gui"},
                    14680064},
    TexturePackCase{"QualityZeroEmptiesTheFirstSlots", 0, "UseGameTexturePack=1\n", 0,
                    {"", "", "", "", "", "", "", "", ""}, 14680064},
    TexturePackCase{"UnknownQualityKeepsTheBudget", 0, "UseGameTexturePack=0\nTexturePack=5\n", 5,
                    {"", "", "", "", "", "", "", "", ""}, 16777216}),
    [](const ::testing::TestParamInfo<TexturePackCase>& a_info) { return std::string(a_info.param.pName); });
// clang-format on

TEST_F(ForgeMainWindow, PickerHistoryAndSearchBoxesKeepTheirState)
{
    Start();
    // The second argument limits the list to three names.
    TResRefList l_list(2009, 3);
    for (const char* l_pName : {"a", "b", "c", "b", "d"}) {
        l_list.Add(QString::fromLatin1(l_pName));
    }
    // Traced: after a, b, c the list is c, b, a; the second b moves up to give b, c, a; d goes in
    // front and pushes out a.
    EXPECT_EQ(l_list.m_names, QStringList({"d", "b", "c"}));
    for (const char* l_pName : {"first", "second", "first"}) {
        PickerHistory(2009)->Add(QString::fromLatin1(l_pName));
    }
    PickerHistory(2029)->Add(QStringLiteral("talk"));
    // The shutdown writes the history back and frees it; the next picker reads it again.
    m_pFrame->ShutDown();
    const std::string l_sIni = m_install.ReadFile("qdforge.ini");
    // Histories are stored per resource type: 2009 is written as nss and 2029 as dlg, each with a
    // section of its own.
    EXPECT_NE(l_sIni.find("[MRUResTypes]\nType00=nss\nType01=dlg\n"), std::string::npos) << l_sIni;
    EXPECT_NE(l_sIni.find("[MRU_nss]\nRes00=first\nRes01=second\n"), std::string::npos) << l_sIni;
    CTavBase l_base;
    // The frame's shutdown has taken down its own base object, so a local one stands in while the
    // history is read again.
    g_pTavBase = &l_base;
    SetPickerStateFile(m_install.Path("qdforge.ini"));
    EXPECT_EQ(PickerHistory(2009)->m_names, QStringList({"first", "second"}));
    EXPECT_EQ(PickerHistory(2029)->m_names, QStringList({"talk"}));
    // Frees the lists read just now, before the local base object is withdrawn.
    SavePickerState(m_install.Path("qdforge.ini"));
    SetPickerStateFile(std::string());
    // Cleared by hand because l_base ends with this test and the pointer would outlive it.
    g_pTavBase = nullptr;

    // Replacing fixes the conversation search's scope; the scope reads back as set.
    TdlgConversationSearch& r_search = *dlgConversationSearch;
    EXPECT_EQ(Text(r_search.windowTitle()), "#7260");
    r_search.SetScope(2);
    EXPECT_EQ(r_search.GetScope(), 2);
    // A scope outside the known range is ignored and the earlier 2 stays.
    r_search.SetScope(7);
    EXPECT_EQ(r_search.GetScope(), 2);
    r_search.SetReplaceMode(true);
    EXPECT_FALSE(r_search.rbAllFiles->isEnabled());
    // Asks isHidden() because the dialog itself is not shown, and isVisible() would be false for
    // any of its children.
    EXPECT_FALSE(r_search.cbReplace->isHidden());
    r_search.SetReplaceMode(false);
    EXPECT_TRUE(r_search.rbAllFiles->isEnabled());
    EXPECT_TRUE(r_search.cbReplace->isHidden());
}

}  // namespace forgewindow_test
