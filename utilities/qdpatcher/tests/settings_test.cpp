// The updater's settings in the registry, the installation folder and its repair, the window's
// placement, the skins and the right-click menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "patcherfixture.h"
#include "platform/crtrand.h"

namespace updater_settings_test {

using qdv::patcher::ReadRegistryString;
using qdv::patcher::UpdateDialog;
using qdv::patcher::WriteRegistryString;

// Drives the updater and its dialog against a registry kept inside the temporary installation,
// then reads the result back as settings, pane lines, window position or the picture shown. Each
// group has a fixture that prepares its own state: the installation folder by its "Location"
// value, the placement by a saved position, the skins by bitmaps in the skins folder. The dialog
// reads its settings when asked, so a test writes them first and then calls the dialog's method.
// Messages show up in the pane, which is why tests that check them build the dialog beforehand.
class UpdaterSettings : public qdv::test::PatcherTest {};

TEST_F(UpdaterSettings, MissingValuesAreCreatedWithTheirDefaults)
{
    ASSERT_TRUE(m_pUpdater->RegistryWriteTest());
    // A value that is already there must survive CreateSettings; the ones that are missing get
    // their defaults.
    ASSERT_TRUE(WriteRegistryString(m_pUpdater->SettingsKey(), "Ping Timeout", "2500"));
    m_pUpdater->CreateSettings();
    EXPECT_EQ(Setting("Ping Timeout"), "2500");
    EXPECT_EQ(Setting("Debug"), "0");
    EXPECT_EQ(Setting("Internet Connect"), "0");
    // No value named ".temp" may be left in the key after the write test and the creation of the
    // settings.
    EXPECT_FALSE(m_pUpdater->HasSetting(".temp"));
    // Once deleted, the value counts as missing, and the next call brings it back with the default
    // of 1000 instead of 2500.
    qdv::registry::DeleteValue(m_pUpdater->SettingsKey(), "Ping Timeout");
    m_pUpdater->CreateSettings();
    EXPECT_EQ(Setting("Ping Timeout"), "1000");
}

// The registry's folder cannot be made: nothing is written, can write is cleared and 2127 shown.
TEST_F(UpdaterSettings, ARegistryThatCannotBeWrittenWritesNothing)
{
    // A plain file blocks the path on which the registry needs a folder. This holds even for root,
    // whom folder permissions would not stop.
    ASSERT_TRUE(m_install.WriteFile("config/qdv", "a file where the folder should be"));
    // Builds the pane before the write test logs its message.
    Dialog();
    EXPECT_FALSE(m_pUpdater->RegistryWriteTest());
    EXPECT_FALSE(m_pUpdater->m_bCanWrite);
    m_pUpdater->CreateSettings();
    EXPECT_FALSE(m_pUpdater->HasSetting("Ping Timeout"));
    const auto l_lines = PaneLines();
    // There is one message in all: CreateSettings adds none of its own when nothing can be
    // written.
    ASSERT_EQ(l_lines.size(), 1u);
    EXPECT_EQ(l_lines[0].first, m_pUpdater->Text(2127));
    EXPECT_EQ(l_lines[0].second, QColor(255, 0, 0));
}

// What the updater finds at the start: "Location" naming this folder, naming another one or
// missing; no game files at all; or the game files with m_bNoLocalGame set and no "Location".
enum class Location { kEqual, kDifferent, kMissing, kNotInstalled, kNoLocalGame };

struct FolderCase {
    const char* pName;
    Location location;
    // The return value expected of GetInstallFolder.
    bool bResult;
    // Whether the call must also have raised m_bStopRequest.
    bool bStop;
    // The lines logged (debug mode on), "<root>" and "<key>" standing for the folder and the key.
    std::vector<std::string> lines;
};

void PrintTo(const FolderCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class UpdaterSettingsInstallFolder : public qdv::test::PatcherTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(UpdaterSettingsInstallFolder, FindsAndRepairsTheFolder)
{
    const FolderCase& l_case = GetParam();
    const std::string l_sRoot = m_install.Root();
    // Just the case without an installation goes without the game files, so there the folder check
    // itself fails.
    if (l_case.location != Location::kNotInstalled) {
        MakeInstallation();
    }
    if (l_case.location == Location::kEqual) {
        ASSERT_TRUE(WriteRegistryString(m_pUpdater->InstallKey(), "Location", l_sRoot));
    } else if (l_case.location == Location::kDifferent) {
        ASSERT_TRUE(WriteRegistryString(m_pUpdater->InstallKey(), "Location", "/games/old"));
    }
    m_pUpdater->m_bNoLocalGame = l_case.location == Location::kNoLocalGame;
    Dialog();
    // Debug mode has to be on before the call, or debug lines would be missing from the pane and
    // the comparison below would fail.
    m_pUpdater->Log().SetDebugMode(true);
    std::string l_sFolder;
    EXPECT_EQ(m_pUpdater->GetInstallFolder(l_sFolder, true, false), l_case.bResult);
    EXPECT_EQ(m_pUpdater->m_bStopRequest.load(), l_case.bStop);
    if (l_case.bResult) {
        // The folder is compared on success alone; after a failure its content is not relied on.
        EXPECT_EQ(l_sFolder, l_sRoot);
    }
    std::vector<std::string> l_expected;
    // Taken by value, because the marks are replaced in the copy while the case itself is const.
    for (std::string l_sLine : l_case.lines) {
        // The temporary folder and the key are known only at run time, so the cases carry marks.
        // With a root of /tmp/x, "Running autopatcher from: <root>" becomes "Running autopatcher
        // from: /tmp/x".
        for (const auto& [l_pMark, l_sValue] :
             {std::pair<const char*, std::string>{"<root>", l_sRoot}, {"<key>", m_pUpdater->InstallKey()}}) {
            const size_t l_nAt = l_sLine.find(l_pMark);
            if (l_nAt != std::string::npos) {
                l_sLine.replace(l_nAt, std::string(l_pMark).size(), l_sValue);
            }
        }
        l_expected.push_back(l_sLine);
    }
    std::vector<std::string> l_logged;
    for (const auto& l_line : PaneLines()) {
        l_logged.push_back(l_line.first.toStdString());
    }
    EXPECT_EQ(l_logged, l_expected);
    std::string l_sLocation;
    // After a success the registry must name this folder, whether the value was right, wrong or
    // missing before. The case without a local game is left out, as no "Location" is expected
    // there.
    if (l_case.bResult && l_case.location != Location::kNoLocalGame) {
        ASSERT_TRUE(ReadRegistryString(m_pUpdater->InstallKey(), "Location", l_sLocation));
        EXPECT_EQ(l_sLocation, l_sRoot);
    }
}

// A wrong "Location" logs both paths and a missing one says that it is recreated; both still
// succeed. A folder that is no installation is the one case here that fails and asks for a stop,
// while a matching value and a run without a local game log nothing.
INSTANTIATE_TEST_SUITE_P(
    Branches, UpdaterSettingsInstallFolder,
    ::testing::Values(
        FolderCase{"Equal", Location::kEqual, true, false, {}},
        FolderCase{"DifferentIsRewritten",
                   Location::kDifferent,
                   true,
                   false,
                   {"Running autopatcher from: <root>", "Registry path: /games/old"}},
        FolderCase{"MissingIsRecreated",
                   Location::kMissing,
                   true,
                   false,
                   {"<key>\\Location registry value not found", "Recreating missing registry information."}},
        FolderCase{"NotAnInstallation",
                   Location::kNotInstalled,
                   false,
                   true,
                   {"Failed to find main executable", "The game is not installed. You must install the game."}},
        FolderCase{"NoLocalGame", Location::kNoLocalGame, true, false, {}}),
    [](const ::testing::TestParamInfo<FolderCase>& a_info) { return std::string(a_info.param.pName); });

// The folder is an installation but the registry cannot take the missing "Location".
TEST_F(UpdaterSettings, ALocationThatCannotBeWrittenStopsTheRun)
{
    MakeInstallation();
    // The game files are all there, so the failure below comes from the registry alone.
    ASSERT_TRUE(m_install.WriteFile("config/qdv", "a file where the folder should be"));
    std::string l_sFolder;
    EXPECT_FALSE(m_pUpdater->GetInstallFolder(l_sFolder, true, true));
    EXPECT_TRUE(m_pUpdater->m_bStopRequest);
}

class UpdaterSettingsPlacement : public qdv::test::PatcherTest {
protected:
    // Places the window on a work area of 800 by 600, whatever the real screen is. A null position
    // leaves the setting as it is, which in a fresh test means missing.
    QPoint PlaceWith(const char* a_pPosition)
    {
        if (a_pPosition != nullptr) {
            EXPECT_TRUE(m_pUpdater->WriteSetting("Window Position", a_pPosition));
        }
        Dialog().ReadWindowPlacement(QRect(0, 0, 800, 600));
        return Dialog().pos();
    }
};

TEST_F(UpdaterSettingsPlacement, InsideTheWorkAreaTheWindowMovesThere)
{
    EXPECT_EQ(PlaceWith("100,50"), QPoint(100, 50));
    // The last position that still fits a window of 618 by 447: 800 - 618 = 182 and 600 - 447 =
    // 153.
    EXPECT_EQ(PlaceWith("182,153"), QPoint(182, 153));
}

TEST_F(UpdaterSettingsPlacement, PartlyOutsideItIsCentred)
{
    // 300 + 618 = 918 goes past the right edge at 800, so the window is centred: 182 / 2 = 91 and
    // 153 / 2 = 76, rounded down. The negative x below leads to the same place.
    EXPECT_EQ(PlaceWith("300,200"), QPoint(91, 76));
    EXPECT_EQ(PlaceWith("-5,10"), QPoint(91, 76));
}

TEST_F(UpdaterSettingsPlacement, WithoutASavedPositionItOpensAtTheTopLeftCorner)
{
    // A missing position is not treated like a bad one, which would have centred the window.
    EXPECT_EQ(PlaceWith(nullptr), QPoint(0, 0));
}

TEST_F(UpdaterSettingsPlacement, ClosingSavesPositionAndSize)
{
    PlaceWith("120,40");
    Dialog().SaveWindowPlacement();
    EXPECT_EQ(Setting("Window Position"), "120,40");
    EXPECT_EQ(Setting("Window Size"), "618,447");
}

// Draws from a script instead of the built-in sequence.
class ScriptedRand : public qdv::CrtRandSource {
public:
    // Becomes the source of random numbers for as long as it lives; the destructor takes it out
    // again, so no pointer to a dead object stays behind.
    explicit ScriptedRand(int a_nDraw) : m_nDraw(a_nDraw) { qdv::SetCrtRandSource(this); }
    ~ScriptedRand() override { qdv::SetCrtRandSource(nullptr); }
    // Returns the same number on every draw, so a test does not depend on how many draws come
    // before the one it cares about.
    int Next() override { return m_nDraw; }

private:
    int m_nDraw;
};

class UpdaterSettingsSkins : public qdv::test::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Set by hand, since these tests do not run the search for the folder. The path ends in a
        // slash, as it does in the language test.
        m_pUpdater->m_sInstallFolder = m_install.Root() + "/";
        ASSERT_TRUE(m_install.MakeDir(qdv::patcher::kSkinsFolder));
    }

    // Writes a bitmap of the window's size in a single colour, so that one pixel is enough to tell
    // which skin was loaded.
    void AddSkin(const std::string& a_sName, QColor a_colour)
    {
        ASSERT_TRUE(m_install.WriteFile(std::string(qdv::patcher::kSkinsFolder) + "/" + a_sName,
                                        qdv::test::PatcherBitmap(618, 447, [a_colour](int, int) { return a_colour; })));
    }
};

TEST_F(UpdaterSettingsSkins, RandomWithAnEmptyFolderShowsTheBuiltInPicture)
{
    // "Random" with nothing to draw from must fall back to the built-in picture and leave no skin
    // loaded.
    ASSERT_TRUE(m_pUpdater->WriteSetting("Skin", "Random"));
    Dialog().ShowStartupSkin();
    EXPECT_TRUE(Dialog().BuiltInPictureShown());
    EXPECT_TRUE(Dialog().Skin().isNull());
}

TEST_F(UpdaterSettingsSkins, RandomLoadsTheDrawnSkinAndNotesIt)
{
    AddSkin("c.bmp", QColor(0, 0, 200));
    AddSkin("a.bmp", QColor(200, 0, 0));
    AddSkin("b.bmp", QColor(0, 200, 0));
    ASSERT_TRUE(m_install.WriteFile(std::string(qdv::patcher::kSkinsFolder) + "/notes.txt", "not a skin"));
    // The list comes in name order, though c.bmp was written first, and leaves out the text file.
    // The draw below relies on that order.
    EXPECT_EQ(m_pUpdater->ListSkins(), (QStringList{"a.bmp", "b.bmp", "c.bmp"}));
    ASSERT_TRUE(m_pUpdater->WriteSetting("Skin", "Random"));
    ScriptedRand l_draw(4);  // 4 modulo 3: the second skin
    Dialog().ShowStartupSkin();
    EXPECT_FALSE(Dialog().BuiltInPictureShown());
    ASSERT_FALSE(Dialog().Skin().isNull());
    // Green is the colour of b.bmp, at index 1 of the sorted list.
    EXPECT_EQ(Dialog().Skin().pixelColor(10, 10), QColor(0, 200, 0));
    // The drawn name is kept apart from "Skin", which goes on saying "Random".
    EXPECT_EQ(Setting("Random Skin"), "b.bmp");
}

TEST_F(UpdaterSettingsSkins, GermanWithoutASkinSettingLoadsTheGermanPicture)
{
    AddSkin(qdv::patcher::kGermanSkin, QColor(90, 10, 10));
    m_pUpdater->m_nLanguage = 2;
    Dialog().ShowStartupSkin();
    EXPECT_FALSE(Dialog().BuiltInPictureShown());
    EXPECT_EQ(Setting("Random Skin"), qdv::patcher::kGermanSkin);
    // Choosing the German picture notes it under "Random Skin" and does not create "Skin", so the
    // setting still counts as not made.
    EXPECT_FALSE(m_pUpdater->HasSetting("Skin"));
}

// A skin name from the registry is a file of the skins folder, nothing else.
TEST_F(UpdaterSettingsSkins, ASkinNameThatLeavesTheFolderShowsTheBuiltInPicture)
{
    ASSERT_TRUE(
        m_install.WriteFile("outside.bmp", qdv::test::PatcherBitmap(4, 4, [](int, int) { return QColor(1, 2, 3); })));
    // The name climbs out of the skins folder with "..", and start-up then shows the built-in
    // picture just as it does when there is no skin to draw.
    ASSERT_TRUE(m_pUpdater->WriteSetting("Skin", "../../outside.bmp"));
    Dialog().ShowStartupSkin();
    EXPECT_TRUE(Dialog().BuiltInPictureShown());
    EXPECT_TRUE(Dialog().Skin().isNull());
}

TEST_F(UpdaterSettingsSkins, TheMenuOpensOnlyBetween25And295PixelsFromTheTop)
{
    // Both limits belong to the range: 25 and 295 give a menu, one pixel further out on either
    // side gives a null pointer.
    for (const auto& [l_nY, l_bMenu] :
         std::vector<std::pair<int, bool>>{{24, false}, {25, true}, {295, true}, {296, false}}) {
        // The caller owns the menu, so it is held in a unique_ptr and deleted on each round.
        std::unique_ptr<QMenu> l_pMenu(Dialog().MakeContextMenu(QPoint(100, l_nY)));
        EXPECT_EQ(l_pMenu != nullptr, l_bMenu) << l_nY;
    }
}

TEST_F(UpdaterSettingsSkins, TheMenuChecksTheSkinOnShow)
{
    AddSkin("a.bmp", QColor(200, 0, 0));
    AddSkin("b.bmp", QColor(0, 200, 0));
    ASSERT_TRUE(m_pUpdater->WriteSetting("Skin", "Random"));
    // Upper case on purpose: the saved name must match b.bmp without regard to case.
    ASSERT_TRUE(m_pUpdater->WriteSetting("Random Skin", "B.BMP"));
    std::unique_ptr<QMenu> l_pMenu(Dialog().MakeContextMenu(QPoint(100, 100)));
    ASSERT_TRUE(l_pMenu);
    const QList<QAction*> l_items = l_pMenu->actions();
    // Six entries with the separator, which sits at index 3; this is why the connection item is
    // found at index 4.
    ASSERT_EQ(l_items.size(), 6);
    const QList<QAction*> l_skins = l_items[0]->menu()->actions();
    ASSERT_EQ(l_skins.size(), 2);
    EXPECT_FALSE(l_skins[0]->isChecked());
    // With "Skin" set to "Random", two marks show: the skin that was drawn and, further down, the
    // Random Skin item itself.
    EXPECT_TRUE(l_skins[1]->isChecked());
    // The command number follows the skin's place in the list, so it points to the right file only
    // while the list stays the same.
    EXPECT_EQ(l_skins[1]->data().toInt(), 101);
    EXPECT_EQ(l_items[1]->text(), QStringLiteral("Default Skin"));
    EXPECT_FALSE(l_items[1]->isChecked());
    EXPECT_TRUE(l_items[2]->isChecked());
    EXPECT_EQ(l_items[4]->data().toInt(), UpdateDialog::kMenuInternetConnect);
}

TEST_F(UpdaterSettingsSkins, WithoutSkinsTheMenuOffersNone)
{
    std::unique_ptr<QMenu> l_pMenu(Dialog().MakeContextMenu(QPoint(100, 100)));
    ASSERT_TRUE(l_pMenu);
    const QList<QAction*> l_skins = l_pMenu->actions()[0]->menu()->actions();
    // The submenu is not left empty: it holds one greyed entry that says why there is nothing to
    // choose.
    ASSERT_EQ(l_skins.size(), 1);
    EXPECT_EQ(l_skins[0]->text(), QStringLiteral("No skins available"));
    EXPECT_FALSE(l_skins[0]->isEnabled());
    // Default Skin is greyed too, yet it stays checked, because the built-in picture is what
    // shows.
    EXPECT_FALSE(l_pMenu->actions()[1]->isEnabled());
    EXPECT_TRUE(l_pMenu->actions()[1]->isChecked());
}

TEST_F(UpdaterSettingsSkins, MenuCommandsWriteTheirSettings)
{
    AddSkin("a.bmp", QColor(200, 0, 0));
    Dialog().RunMenuCommand(UpdateDialog::kMenuInternetConnect);
    EXPECT_EQ(Setting("Internet Connect"), "1");
    // The command is a switch: a missing setting counts as off, so the first run writes 1 and the
    // second 0.
    Dialog().RunMenuCommand(UpdateDialog::kMenuInternetConnect);
    EXPECT_EQ(Setting("Internet Connect"), "0");
    Dialog().RunMenuCommand(UpdateDialog::kMenuSaveDownloads);
    EXPECT_EQ(Setting("Save Downloaded Patch Files"), "1");
    // The updater's own flag follows the registry at once, without a restart.
    EXPECT_TRUE(m_pUpdater->m_bSaveDownloads);
    Dialog().RunMenuCommand(UpdateDialog::kMenuFirstSkin);
    EXPECT_EQ(Setting("Skin"), "a.bmp");
    // Choosing a skin loads it straight away as well as saving its name.
    EXPECT_FALSE(Dialog().BuiltInPictureShown());
    Dialog().RunMenuCommand(UpdateDialog::kMenuRandomSkin);
    EXPECT_EQ(Setting("Skin"), "Random");
    // With one skin in the folder every draw gives a.bmp, so no scripted source is needed here.
    EXPECT_EQ(Setting("Random Skin"), "a.bmp");
    Dialog().RunMenuCommand(UpdateDialog::kMenuDefaultSkin);
    EXPECT_EQ(Setting("Skin"), "Default");
    EXPECT_TRUE(Dialog().BuiltInPictureShown());
    EXPECT_TRUE(Dialog().Skin().isNull());
}

}  // namespace updater_settings_test

namespace updater_settings_test {

// The language comes from four bytes at offset 8 of the talk table; a shorter or missing file
// says so with 2110 and leaves the language to the registry.
TEST_F(UpdaterSettings, TheTalkTableLanguageNeedsItsFourBytes)
{
    Dialog();
    m_pUpdater->Log().SetDebugMode(true);
    // The odd start value shows below whether a failed read has touched the variable.
    uint32_t l_nLanguage = 99;
    ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::TlkWriter(131).Build()));
    EXPECT_TRUE(m_pUpdater->ReadTalkTableLanguage(m_install.Root(), l_nLanguage));
    EXPECT_EQ(l_nLanguage, 131u);
    // Eight bytes of header and two of the four language bytes. The length is given because the
    // text holds a zero byte, at which a plain C string would end.
    ASSERT_TRUE(m_install.WriteFile("dialog.tlk", std::string("TLK V3.0\x83\x00", 10)));
    l_nLanguage = 99;
    EXPECT_FALSE(m_pUpdater->ReadTalkTableLanguage(m_install.Root(), l_nLanguage));
    // A failed read leaves the caller's value alone.
    EXPECT_EQ(l_nLanguage, 99u);
    ASSERT_EQ(::unlink(m_install.Path("dialog.tlk").c_str()), 0);
    EXPECT_FALSE(m_pUpdater->ReadTalkTableLanguage(m_install.Root(), l_nLanguage));
    std::vector<QString> l_texts;
    for (const auto& l_line : PaneLines()) {
        EXPECT_EQ(l_line.second, QColor(255, 0, 0));
        l_texts.push_back(l_line.first);
    }
    const QString l_s2110 = QStringLiteral("Unable to read language setting from talk table.");
    // The short file gives message 2110 alone. The missing file gives 2110 and then the cause from
    // the system error, which makes three lines.
    EXPECT_EQ(l_texts, (std::vector<QString>{l_s2110, l_s2110, QStringLiteral("File not found.")}));
    // Without the talk table the registry's number counts; without both the start-up says so.
    m_pUpdater->m_sInstallFolder = m_install.Root() + "/";
    // The talk table was deleted above, so the language can come from nowhere but this value.
    ASSERT_TRUE(qdv::patcher::WriteRegistryDword(m_pUpdater->InstallKey(), "Language", 4));
    EXPECT_TRUE(m_pUpdater->DetermineLanguage(l_nLanguage));
    EXPECT_EQ(l_nLanguage, 4u);
}

}  // namespace updater_settings_test

namespace updater_settings_test {

// A real right click on the picture opens the menu and its item writes the setting; one beside
// the log opens nothing.
TEST_F(UpdaterSettingsSkins, ARightClickOnThePictureOpensTheMenu)
{
    // The window has to be shown first: windowHandle gives the native window that takes the
    // clicks.
    Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
    QStringList l_offered;
    // Has to be set up before the click, because the chooser waits on timers for the menu to come
    // up and then picks the item. It writes into l_offered by reference, so the list must outlive
    // it.
    qdv::test::ChooseFromNextMenu(UpdateDialog::kMenuInternetConnect, l_offered);
    QTest::mouseClick(Dialog().windowHandle(), Qt::RightButton, {}, QPoint(300, 100));
    // The empty text is the separator between the skin items and the two switches.
    EXPECT_EQ(l_offered, (QStringList{"Skins", "Default Skin", "Random Skin", "", "Dedicated Internet Connection",
                                      "Save Downloaded Patch Files"}));
    EXPECT_EQ(Setting("Internet Connect"), "1");
    // At 350 pixels from the top the click lies below the menu's range, which ends at 295.
    QTest::mouseClick(Dialog().windowHandle(), Qt::RightButton, {}, QPoint(10, 350));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace updater_settings_test
