// The main window's editing commands on a copy of the demo installation with the demo module open:
// filters, texture packs, the start location, resizing, importing, the clipboard, deleting
// blueprints, the wizards and tool windows, and deleting a script or a conversation after its
// references. Every box is answered by the scripted prompter and read back as its reference.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTabWidget>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/lumarininterface.h"
#include "lumarin/texturebudget.h"
#include "platform/path.h"
#include "platform/process.h"
#include "qdtoolset/area.h"
#include "qdtoolset/areawizard.h"
#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/preview.h"
#include "qdtoolset/qdtarearesize.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtobjectdependencies.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tiles.h"
#include "tavbase/tavresman.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/erfwriter.h"
#include "testsupport/scriptedprompter.h"

namespace framecommands_test {

namespace fs = std::filesystem;
using qdv::forms::Answer;

// Each alias below makes a test suite of its own in GoogleTest, so the installation is copied
// afresh for each of them. Tests of one suite share that copy, which is why those that change
// qdv.ini or the override folder put it back.
class FrameCommands : public qdv::test::AreaViewFixture {
protected:
    static void SetUpTestSuite() { CopyDemoInstallation(QDV_DEMO_INSTALL); }
    static void TearDownTestSuite() { RemoveDemoInstallation(); }

    void SetUp() override
    {
        qdv::test::AreaViewFixture::SetUp();
        ASSERT_TRUE(OpenDemoModule());
        // Boxes that came up while the module was opened are dropped here, so that Shown() starts
        // out empty in every test.
        m_prompter.Clear();
    }
    std::string Work() const { return qdv::path::ToNative(GetWorkFolderPath().CStr()); }
    // Null when the control of that name is no tool button. Callers use the result at once, so the
    // name has to match the form.
    QToolButton* Button(const char* a_pName) const { return qobject_cast<QToolButton*>(m_pFrame->Control(a_pName)); }
    // Joins the texts of all boxes since the last Clear() with spaces: two boxes give "#12337
    // #12337", none gives an empty string. Comparing with it checks the boxes, their number and
    // their order at once, and a test with several steps has to clear the prompter between them.
    std::string Shown() const
    {
        std::string l_sTexts;
        for (const QString& l_sText : m_prompter.Texts()) {
            l_sTexts += (l_sTexts.empty() ? "" : " ") + l_sText.toStdString();
        }
        return l_sTexts;
    }
    // A palette node of a blueprint (owned by the caller).
    static std::unique_ptr<QTreeWidgetItem> Node(int32_t a_nType, const char* a_pResRef)
    {
        // The node is not put into any tree, so the unique_ptr is its only owner and it must live
        // as long as the frame is working with it.
        std::unique_ptr<QTreeWidgetItem> l_pNode(NewEditorTreeNode(QString::fromLatin1(a_pResRef)));
        SetPaletteBlueprintData(l_pNode.get(), a_nType, CResRef(a_pResRef));
        return l_pNode;
    }
    // The next modal window the window opens is rejected once it shows.
    static void RejectNextModal()
    {
        // The timer fires in the next event loop, which is the one the modal dialog runs. This
        // must therefore be called before the command that opens the dialog, since that command
        // does not return until the dialog closes. With no modal dialog up when it fires, nothing
        // happens.
        QTimer::singleShot(0, [] {
            if (QWidget* l_pModal = QApplication::activeModalWidget()) {
                if (auto* l_pDialog = qobject_cast<QDialog*>(l_pModal)) {
                    l_pDialog->reject();
                }
            }
        });
    }

    // Answers are used up in the order in which they were queued, so they have to be queued before
    // the command that asks.
    qdv::test::ScriptedPrompter m_prompter;
};

using ForgeObjectFilter = FrameCommands;
using ForgeTexturePack = FrameCommands;
using ForgeStartLocation = FrameCommands;
using ForgeResizeCommand = FrameCommands;
using ForgeAreaImport = FrameCommands;
using ForgeAreaCommands = FrameCommands;
using ForgeClipboard = FrameCommands;
using ForgeBlueprintDelete = FrameCommands;
using ForgeWizardCommands = FrameCommands;
using ForgeDeleteReferences = FrameCommands;
using ForgePaletteBlueprints = FrameCommands;
using ForgeModuleResources = FrameCommands;

// The opener is a plain function pointer and cannot capture anything, so the list it writes to is
// reached through this variable. It must be set before RecordOpen is installed.
std::vector<std::string>* g_pOpened = nullptr;
bool RecordOpen(const std::string& a_sTarget)
{
    g_pOpened->push_back(a_sTarget);
    return true;
}

TEST_F(ForgeObjectFilter, ButtonsSetTheirBitsMenuMarksFollowAndWithoutAnAreaTheyReleaseAgain)
{
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    const struct {
        const char* m_pButton;
        uint32_t m_nBit;
    } kButtons[] = {{"sbDrawCreatures", 2},   {"sbDrawDoors", 4},    {"sbDrawEncounters", 8}, {"sbDrawItems", 16},
                    {"sbDrawPlaceables", 32}, {"sbDrawSounds", 64},  {"sbDrawStores", 128},   {"sbDrawTriggers", 256},
                    {"sbDrawWaypoints", 512}, {"sbDrawStartLocation", 1024}};
    // Each round hides one kind and shows it again, so every button starts from the full mask.
    for (const auto& r_button : kButtons) {
        SCOPED_TRACE(r_button.m_pButton);
        ASSERT_TRUE(m_pView->IsKindShown(r_button.m_nBit)) << "a new view shows what the buttons show";
        Button(r_button.m_pButton)->click();
        EXPECT_FALSE(m_pView->IsKindShown(r_button.m_nBit));
        // The ten bits from 2 to 1024 add up to 2046. With doors off the mask is 2042, and 2042 |
        // 4 is 2046 again; had the click cleared a second bit, that bit would still be absent from
        // the sum.
        EXPECT_EQ(m_pView->ShownKinds | r_button.m_nBit, 2046u) << "only its own bit";
        Button(r_button.m_pButton)->click();
        EXPECT_TRUE(m_pView->IsKindShown(r_button.m_nBit));
    }
    // The menu shows the buttons when it opens; its item moves the button.
    Button("sbDrawDoors")->click();
    m_pFrame->miObjectFiltersClick();
    EXPECT_FALSE(m_pFrame->Action("miFilterDoors")->isChecked());
    EXPECT_TRUE(m_pFrame->Action("miFilterCreatures")->isChecked());
    // Creatures were shown, so triggering the item switches them off: the button comes up and the
    // view loses bit 2.
    m_pFrame->Action("miFilterCreatures")->trigger();
    EXPECT_FALSE(Button("sbDrawCreatures")->isChecked());
    EXPECT_FALSE(m_pView->IsKindShown(2));
    m_pFrame->SetAllDrawFilters(true);
    EXPECT_EQ(m_pView->ShownKinds, 2046u);
    // Without an area a button springs back.
    m_pFrame->CloseAreaView();
    // The view went with the area, so the fixture's pointer to it must not be used any more.
    m_pView = nullptr;
    Button("sbDrawItems")->setEnabled(true);
    Button("sbDrawItems")->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called directly. It finds no view to
    // apply the filter to and releases the button.
    m_pFrame->sbDrawModeChange(Button("sbDrawItems"));
    EXPECT_FALSE(Button("sbDrawItems")->isChecked());
}

TEST_F(ForgeObjectFilter, PaletteChoicesPlaceAndTheWebsiteGoesOnlyToAWebAddress)
{
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    // The same creature twice is not read again; the same door twice is.
    const auto l_pRat = Node(2027, "demo_rat");
    // The placement template is read from the blueprint here; the next call names the same node
    // and has to leave that template alone.
    m_pFrame->PaletteNodeSelected(3, l_pRat.get());
    ASSERT_NE(m_pFrame->PlacementTemplate(), nullptr);
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::PlaceObject);
    // A mark written into the template shows whether it is read again: if the name is still
    // "marked" after the second choice, the old template was kept, and if it has changed, a new
    // one was loaded.
    m_pFrame->PlacementTemplate()->m_sDisplayName = CTavString("marked");
    m_pFrame->PaletteNodeSelected(3, l_pRat.get());
    EXPECT_EQ(std::string(m_pFrame->PlacementTemplate()->m_sDisplayName.CStr()), "marked");
    const auto l_pDoor = Node(2042, "demo_door");
    m_pFrame->PaletteNodeSelected(12, l_pDoor.get());
    ASSERT_NE(m_pFrame->PlacementTemplate(), nullptr);
    m_pFrame->PlacementTemplate()->m_sDisplayName = CTavString("marked");
    m_pFrame->PaletteNodeSelected(12, l_pDoor.get());
    ASSERT_NE(m_pFrame->PlacementTemplate(), nullptr);
    // For a door the mark is gone, so the second choice loaded the blueprint anew.
    EXPECT_NE(std::string(m_pFrame->PlacementTemplate()->m_sDisplayName.CStr()), "marked");
    // A category selects objects and places nothing.
    std::unique_ptr<QTreeWidgetItem> l_pCategory(NewEditorTreeNode(QStringLiteral("Animals")));
    SetPaletteCategoryData(l_pCategory.get(), 3);
    m_pFrame->PaletteNodeSelected(3, l_pCategory.get());
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects);
    EXPECT_EQ(m_pFrame->PlacementTemplate(), nullptr);

    std::vector<std::string> l_opened;
    g_pOpened = &l_opened;
    // From here on an address is recorded instead of being handed to the system, so no browser
    // starts during the test.
    qdv::process::SetOpenerForTests(&RecordOpen);
    m_pFrame->Action("miHelpAVWeb")->trigger();
    // Both addresses are well formed but neither is a web address. They must not reach the opener,
    // so the list ends up with the single entry from the menu action above.
    for (const char* l_pConfigured : {"ftp://example.org/qdv", "file:///etc/passwd"}) {
        m_pFrame->WebsiteAddress = l_pConfigured;
        m_pFrame->miHelpAVWebClick();
    }
    // The opener is put back before the list pointer is cleared. The other way round there would
    // be a moment in which RecordOpen could be called with a null pointer.
    qdv::process::SetOpenerForTests(nullptr);
    g_pOpened = nullptr;
    EXPECT_EQ(l_opened, std::vector<std::string>{TfrmFrame::kWebsiteAddress});
    // rfind() with position 0 can only match at the very start, so this checks the prefix.
    EXPECT_EQ(std::string(TfrmFrame::kWebsiteAddress).rfind("https://", 0), 0u);
}

TEST_F(ForgeTexturePack, TheGameSettingOrTheStoredChoiceFillsTheSlotsAndTheBudget)
{
    const std::string l_sIni = InstallPath("qdv.ini");
    std::string l_sOriginal;
    {
        std::ifstream l_in(l_sIni);
        // The whole file is kept in memory, both as the base of each changed version and to write
        // it back at the end.
        l_sOriginal.assign(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
    }
    const auto l_setGame = [&](int a_nPack) {
        // Every call starts again from the original text, so the sections do not pile up. The
        // temporary stream is closed at the end of the statement, and so the file is complete
        // before the frame reads it.
        std::ofstream(l_sIni, std::ios::trunc) << l_sOriginal << "\n[Display Options]\nTexturePack=" << a_nPack << "\n";
    };
    // The game's packs, each an archive of one resource.
    for (const char* l_pPack : {"tiles_tpa", "tiles_tpb", "textures_tpa", "xp1_tex_tpa", "xp2_tex_tpa", "gui_32bit",
                                "xp1_gui", "xp2_gui"}) {
        // The archives hold one dummy resource each. The test looks only at which archives are
        // assigned to the slots, not at what is in them.
        qdv::test::ErfWriter l_writer("ERF ", "V1.0");
        l_writer.Add(std::string("r") + l_pPack, 10, "x");
        fs::create_directories(InstallPath("texturepacks"));
        std::ofstream(InstallPath(std::string("texturepacks/") + l_pPack + ".erf"), std::ios::binary) << l_writer.Build();
    }
    CLumarinInterface& r_engine = *m_pFrame->EngineInterface();
    const auto l_slot = [&r_engine](int a_nSlot) { return std::string(r_engine.GetTexturePack(a_nSlot).CStr()); };
    // The game's setting 2 is in force because UseGameTexturePack is on. It gives the tiles_tpb
    // pack and a budget of 30 MiB: 30 * 1024 * 1024 = 31457280.
    l_setGame(2);
    g_pQDTOptions->UseGameTexturePack = 1;
    m_pFrame->ApplyTexturePack();
    EXPECT_EQ(l_slot(0), "TEXTUREPACKS:tiles_tpb");
    EXPECT_EQ(l_slot(1), "TEXTUREPACKS:textures_tpa");
    EXPECT_EQ(l_slot(2), "TEXTUREPACKS:gui_32bit");
    EXPECT_EQ(GetSecondaryBudgetShare(), 0.75f);
    EXPECT_EQ(GetTextureMemoryBudget(), 31457280);
    // 5 empties the first three slots and leaves the budget.
    l_setGame(5);
    m_pFrame->ApplyTexturePack();
    for (int l_nSlot : {0, 1, 2}) {
        EXPECT_EQ(l_slot(l_nSlot), "") << l_nSlot;
    }
    EXPECT_EQ(GetTextureMemoryBudget(), 31457280);
    // The stored choice, when the game's is not wanted.
    g_pQDTOptions->UseGameTexturePack = 0;
    // The ini file still says 5, which would leave the slots empty. Slot 0 being filled therefore
    // shows that the stored 3 was used; its budget is 52 MiB, or 54525952 bytes.
    g_pQDTOptions->TexturePack = 3;
    m_pFrame->ApplyTexturePack();
    EXPECT_EQ(l_slot(0), "TEXTUREPACKS:tiles_tpa");
    EXPECT_EQ(GetTextureMemoryBudget(), 54525952);
    // The tests of this suite share the installation. The checks above are all EXPECTs, so this
    // line is reached even when one of them fails.
    std::ofstream(l_sIni, std::ios::trunc) << l_sOriginal;
}

TEST_F(ForgeTexturePack, FullScreenTwiceShowsWhatWasShownAndNoMore)
{
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    // The message log is switched off first, so that full screen starts with one pane hidden and
    // two shown. Simply showing every pane on the way back would then be noticed.
    m_pFrame->Action("actShowPaneMessageLog")->trigger();
    QWidget* l_pBottom = m_pFrame->Control("pBottom");
    ASSERT_TRUE(l_pBottom->isHidden());
    ASSERT_FALSE(m_pFrame->fraInventory->isHidden());
    ASSERT_FALSE(m_pFrame->fraPalettes->isHidden());
    m_pFrame->Action("actViewFullScreen")->trigger();
    // isHidden() tells whether the pane itself was hidden, whatever the state of the windows
    // around it; isVisible() would also depend on those.
    EXPECT_TRUE(m_pFrame->fraInventory->isHidden());
    EXPECT_TRUE(m_pFrame->fraPalettes->isHidden());
    m_pFrame->Action("actViewFullScreen")->trigger();
    EXPECT_FALSE(m_pFrame->fraInventory->isHidden());
    EXPECT_FALSE(m_pFrame->fraPalettes->isHidden());
    EXPECT_TRUE(l_pBottom->isHidden()) << "hidden before, hidden after";
    EXPECT_TRUE(m_pFrame->IdleHandlerInstalled());
}

TEST_F(ForgeTexturePack, TheStatusBarsFirstPanelTakesWhatTheHintPanelLeaves)
{
    auto* l_pPanel0 = m_pFrame->sbFrame->findChild<QLabel*>(QStringLiteral("sbFramePanel0"));
    auto* l_pPanel1 = m_pFrame->sbFrame->findChild<QLabel*>(QStringLiteral("sbFramePanel1"));
    ASSERT_NE(l_pPanel0, nullptr);
    ASSERT_NE(l_pPanel1, nullptr);
    // The narrower width comes after a wider one. If the first panel kept a minimum width from
    // 1100, the window could not shrink to 900 and the last check would fail.
    for (const int l_nWidth : {1100, 900, 1300}) {
        SCOPED_TRACE(l_nWidth);
        m_pFrame->resize(l_nWidth, 700);
        // Lets the resize and layout events be handled before the widths are read.
        QApplication::processEvents();
        EXPECT_EQ(l_pPanel1->width(), 150);
        EXPECT_EQ(l_pPanel0->maximumWidth(), m_pFrame->sbFrame->width() - 150);
        // The window can still be made narrower than before.
        EXPECT_EQ(m_pFrame->width(), l_nWidth);
    }
}

TEST_F(ForgeStartLocation, HeadingsBecomeTheFacingAndGotoStartOnlyAsksForAnotherArea)
{
    const struct {
        float m_fDegrees;
        float m_fX;
        float m_fY;
    } kHeadings[] = {{0.0f, 0.0f, 1.0f}, {90.0f, -1.0f, 0.0f}};
    for (const auto& r_case : kHeadings) {
        SCOPED_TRACE(r_case.m_fDegrees);
        // The factor turns degrees into radians, and the quaternion takes half the angle. For 90
        // degrees both cosine and sine are about 0.7071, a quarter turn about the vertical axis,
        // and the facing goes from (0, 1) to (-1, 0). A heading of 0 leaves it at (0, 1).
        const float l_fHalf = r_case.m_fDegrees * 0.5f * 0.017453292f;
        const Quaternion l_q{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
        // The start area is now demo_yard, written with capitals here. The steps below depend on
        // it: with demo_cellar open the command has to ask, with demo_yard open it does not.
        m_pFrame->SetStartLocation(CResRef("Demo_Yard"), l_q, Vector{5.0f, 6.0f, 0.0f});
        EXPECT_NEAR(m_pFrame->Module->Info->EntryDirX, r_case.m_fX, 1e-5f);
        EXPECT_NEAR(m_pFrame->Module->Info->EntryDirY, r_case.m_fY, 1e-5f);
        EXPECT_TRUE(m_pFrame->IsModified());
    }
    // Another area open: No keeps it.
    ASSERT_NE(OpenArea("demo_cellar"), nullptr);
    m_prompter.Answer(Answer::kNo);
    m_pFrame->Action("actFindStart")->trigger();
    EXPECT_EQ(Shown(), "#67397");
    ASSERT_NE(m_pFrame->AreaView, nullptr);
    EXPECT_EQ(std::string(m_pFrame->AreaView->Area->ResRef.GetResRefStr().CStr()), "demo_cellar");
    // The start area open: the camera moves, nothing is asked.
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    // Clears the question of the step before, so that the empty text below stands for this step
    // alone.
    m_prompter.Clear();
    TfrmViewerArea* l_pView = m_pFrame->AreaView;
    m_pFrame->Action("actFindStart")->trigger();
    EXPECT_EQ(Shown(), "");
    // The same pointer means that the area was not closed and loaded again.
    EXPECT_EQ(m_pFrame->AreaView, l_pView);
    // No start area: the error.
    m_pFrame->Module->Info->EntryArea = CResRef();
    m_pFrame->Action("actFindStart")->trigger();
    EXPECT_EQ(Shown(), "#68792");
}

// Counts the objects of all lists of the file taken together. Tiles and the start location are not
// among them, so a resize changes the number only through objects it removes.
int CountInstances(const TGITFile& a_file)
{
    return static_cast<int>(a_file.Creatures.size() + a_file.Placeables.size() + a_file.Waypoints.size() +
                            a_file.Items.size() + a_file.Sounds.size() + a_file.Stores.size() + a_file.Triggers.size() +
                            a_file.Encounters.size() + a_file.Doors.size());
}

TEST_F(ForgeResizeCommand, ShrinkingIsOneUndoAndTheSameSizeOnlyMarksTheArea)
{
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    TArea& r_area = *m_pView->Area;
    const int l_nWidth = r_area.Width;
    const int l_nHeight = r_area.Height;
    const int l_nInstances = CountInstances(*m_pView->GitFile);
    // Takes rows before columns, so the callers pass the height first. The prompter hands over the
    // dialog that the command opens; the callback fills it in and returns the result as if OK had
    // been pressed. The cast holds only because this command opens a TfrmAreaResize.
    const auto l_resize = [this](int a_nRows, int a_nColumns) {
        m_prompter.AnswerDialog([a_nRows, a_nColumns](QDialog* a_pDialog) {
            auto* l_pForm = static_cast<TfrmAreaResize*>(a_pDialog);
            l_pForm->SetRows(a_nRows);
            l_pForm->SetColumns(a_nColumns);
            return static_cast<int>(QDialog::Accepted);
        });
        m_pFrame->actAreaResizeExecute();
    };
    // The marker shows the module's start location again afterwards.
    ASSERT_NE(m_pFrame->StartPosition, nullptr);
    const Vector l_vStart = m_pFrame->GetStartPosition();
    // The marker is moved 3 and 4 units off, so that its return to the module's start location can
    // be seen.
    m_pFrame->StartPosition->SetPosition(l_vStart.x + 3.0f, l_vStart.y + 4.0f, l_vStart.z);
    // The same size: no action, but the area counts as changed.
    m_pView->Modified = false;
    const int l_nUndo = m_pView->UndoCount;
    l_resize(l_nHeight, l_nWidth);
    EXPECT_EQ(m_pView->UndoCount, l_nUndo);
    EXPECT_TRUE(m_pView->Modified);
    EXPECT_FLOAT_EQ(m_pFrame->StartPosition->m_vPosition.x, l_vStart.x);
    EXPECT_FLOAT_EQ(m_pFrame->StartPosition->m_vPosition.y, l_vStart.y);
    // A row and a column less: what stood there goes with a warning, and one Undo brings it all
    // back; Redo warns again.
    ASSERT_FALSE(m_pView->GitFile->Waypoints.empty());
    // Puts a waypoint into the middle of the last row, so that at least one object is lost when
    // that row goes. Tiles are 10 units wide: with 4 rows, y would be 35, inside the strip from 30
    // to 40.
    m_pView->GitFile->Waypoints.front()->SetPosition(5.0f, 10.0f * static_cast<float>(l_nHeight) - 5.0f, 0.0f);
    m_prompter.Clear();
    l_resize(l_nHeight - 1, l_nWidth - 1);
    EXPECT_EQ(r_area.Width, l_nWidth - 1);
    EXPECT_EQ(r_area.Height, l_nHeight - 1);
    EXPECT_LT(CountInstances(*m_pView->GitFile), l_nInstances);
    EXPECT_EQ(Shown(), "#67276");
    m_prompter.Clear();
    // A single Undo has to bring back the size and the objects together; it restores, so no
    // warning is due.
    m_pView->Undo();
    EXPECT_EQ(r_area.Width, l_nWidth);
    EXPECT_EQ(r_area.Height, l_nHeight);
    EXPECT_EQ(CountInstances(*m_pView->GitFile), l_nInstances);
    EXPECT_EQ(Shown(), "");
    m_pView->Redo();
    EXPECT_EQ(r_area.Height, l_nHeight - 1);
    EXPECT_EQ(Shown(), "#67276");
    // The area has its old size again but still counts as changed, which is why closing it below
    // asks its question.
    m_pView->Undo();
    EXPECT_EQ(r_area.Height, l_nHeight);
    // Closing after the question: No drops the changes, the file stays as it was.
    const auto l_read = [this] {
        std::ifstream l_in(Work() + "/demo_yard.are", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
    };
    // The file's bytes are taken before closing and compared afterwards, so even a save that
    // changed nothing in size would be noticed if the content differed.
    const std::string l_sBefore = l_read();
    m_prompter.Clear();
    m_prompter.Answer(Answer::kNo);
    EXPECT_TRUE(m_pFrame->CloseArea(true));
    m_pView = nullptr;
    EXPECT_EQ(m_pFrame->AreaView, nullptr);
    EXPECT_EQ(Shown(), "#67396");
    EXPECT_EQ(l_read(), l_sBefore);
}

TEST_F(ForgeResizeCommand, RotateTurnsTheAreaByTheChosenRadioButtonAsOneUndoAction)
{
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    // The button is a pointer to a member of the form, because the dialog exists only while the
    // command runs; the callback applies it to the form it is given. Turns are counted
    // counter-clockwise, so 90 degrees clockwise is 3 and 270 degrees clockwise is 1.
    const struct {
        const char* m_pCase;
        QRadioButton* TfrmAreaResize::*m_pButton;
        int m_nTurns;
    } kCases[] = {
        {"CounterClockwise 90", &TfrmAreaResize::rbCounterClockwise90, 1},
        {"CounterClockwise 180", &TfrmAreaResize::rbCounterClockwise180, 2},
        {"CounterClockwise 270", &TfrmAreaResize::rbCounterClockwise270, 3},
        {"Clockwise 90", &TfrmAreaResize::rbClockwise90, 3},
        {"Clockwise 180", &TfrmAreaResize::rbClockwise180, 2},
        {"Clockwise 270", &TfrmAreaResize::rbClockwise270, 1},
        {"none", nullptr, 0},
    };
    for (const auto& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pCase);
        // Stays at -1 if the command never opens the dialog, which matches none of the cases.
        int l_nTurns = -1;
        m_prompter.AnswerDialog([&r_case, &l_nTurns](QDialog* a_pDialog) {
            auto* l_pForm = static_cast<TfrmAreaResize*>(a_pDialog);
            for (QRadioButton* l_pButton : l_pForm->findChildren<QRadioButton*>()) {
                // Radio buttons of one group exclude each other, and Qt does not let the checked
                // one be unchecked on its own. Without this line the "none" case could not clear
                // the form's preset choice.
                l_pButton->setAutoExclusive(false);
                l_pButton->setChecked(r_case.m_pButton != nullptr && l_pButton == l_pForm->*r_case.m_pButton);
            }
            l_nTurns = l_pForm->GetQuarterTurns();
            return static_cast<int>(QDialog::Accepted);
        });
        // The turn of the case before has set the flag, so each case starts from a clean one.
        m_pView->Modified = false;
        const int l_nUndo = m_pView->UndoCount;
        m_pFrame->actAreaRotateExecute();
        EXPECT_EQ(l_nTurns, r_case.m_nTurns);
        // A turn of any size adds one action, even 270 degrees; no turn adds none and leaves the
        // area unchanged.
        EXPECT_EQ(m_pView->UndoCount, l_nUndo + (r_case.m_nTurns != 0 ? 1 : 0));
        EXPECT_EQ(m_pView->Modified, r_case.m_nTurns != 0);
    }
}

TEST_F(ForgeAreaImport, TwoAreasOneNewOneReplacedStandOnceEachInTheModule)
{
    // Stands in for the import itself. The frame calls it while its import list is open, so the
    // names checked here are the ones it takes into the module afterwards.
    m_pFrame->ImportRunner = [this](int32_t) {
        // As the import does: each name is checked, then written; one area is new, one the module
        // holds already.
        if (!m_pFrame->CheckImportedResource(CTavString("NewPlace")) ||
            !m_pFrame->CheckImportedResource(CTavString("demo_cellar"))) {
            return false;
        }
        // The new area is a copy of demo_yard under another name. It is written in lower case
        // although it was checked as "NewPlace", and the module must list it as "newplace".
        for (const char* l_pExtension : {".are", ".git"}) {
            fs::copy_file(Work() + "/demo_yard" + l_pExtension, Work() + "/newplace" + l_pExtension,
                          fs::copy_options::overwrite_existing);
        }
        return true;
    };
    ASSERT_TRUE(m_pFrame->Action("actFileImport")->isEnabled());
    m_pFrame->Action("actFileImport")->trigger();
    // The list exists only during an import; a leftover one would carry its names into the next.
    EXPECT_EQ(m_pFrame->ImportList, nullptr);
    EXPECT_TRUE(fs::exists(Work() + "/newplace.are"));
    EXPECT_TRUE(m_pFrame->IsModified());
    std::vector<std::string> l_areas;
    for (const auto& r_pArea : m_pFrame->Module->Info->Areas) {
        l_areas.emplace_back(r_pArea->GetResRefStr().CStr());
    }
    // The new area was added once, and the one that the module held already was not entered a
    // second time. The third area, untouched by the import, is still there.
    EXPECT_EQ(std::count(l_areas.begin(), l_areas.end(), "newplace"), 1);
    EXPECT_EQ(std::count(l_areas.begin(), l_areas.end(), "demo_cellar"), 1);
    EXPECT_EQ(std::count(l_areas.begin(), l_areas.end(), "demo_yard"), 1);
    EXPECT_NE(m_pFrame->fraInventory->FindAreaNode(CTavString("newplace")), nullptr);
    // The open area cannot be imported over.
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    m_prompter.Clear();
    // The name differs from the open area's only in its capitals, and it still has to be
    // recognised and refused.
    EXPECT_FALSE(m_pFrame->CheckImportedResource(CTavString("Demo_Yard")));
    EXPECT_EQ(Shown(), "#67413");
}

TEST_F(ForgeAreaCommands, OpeningTheOpenAreaKeepsItAndAnotherAsksAboutItsChanges)
{
    TfrmViewerArea* l_pView = OpenArea("demo_yard");
    ASSERT_NE(l_pView, nullptr);
    // Area names are compared without regard to case, so this is the area that is open already; it
    // has no changes, and nothing is asked either.
    EXPECT_TRUE(m_pFrame->OpenArea(CResRef("DEMO_YARD")));
    EXPECT_EQ(m_pFrame->AreaView, l_pView) << "not loaded again";
    EXPECT_EQ(Shown(), "");
    // Changed: Cancel keeps it open, the other area is not opened.
    l_pView->Modified = true;
    m_prompter.Answer(Answer::kCancel);
    EXPECT_FALSE(m_pFrame->OpenArea(CResRef("demo_cellar")));
    EXPECT_EQ(Shown(), "#67396");
    EXPECT_EQ(m_pFrame->AreaView, l_pView);
    // No drops the changes and opens the other; the window follows it.
    m_prompter.Clear();
    m_prompter.Answer(Answer::kNo);
    EXPECT_TRUE(m_pFrame->OpenArea(CResRef("demo_cellar")));
    // The first view is gone, so both the local pointer and the fixture's old one are stale; the
    // fixture's is set to the new view.
    m_pView = m_pFrame->AreaView;
    ASSERT_NE(m_pView, nullptr);
    EXPECT_EQ(std::string(m_pView->Area->ResRef.GetResRefStr().CStr()), "demo_cellar");
    EXPECT_TRUE(m_pFrame->Action("actWizardWaypoint")->isEnabled());
    EXPECT_TRUE(m_pFrame->Action("actCopy")->isEnabled());
    QTreeWidgetItem* l_pNode = m_pFrame->fraInventory->FindAreaNode(CTavString("demo_cellar"));
    ASSERT_NE(l_pNode, nullptr);
    // Bold type marks the open area in the contents tree.
    EXPECT_TRUE(l_pNode->font(0).bold());
}

TEST_F(ForgeAreaCommands, TheContentsTreeOpensAndDeletesItsAreas)
{
    QTreeWidget* l_pTree = m_pFrame->fraInventory->tvMain;
    QTreeWidgetItem* l_pCellar = m_pFrame->fraInventory->FindAreaNode(CTavString("demo_cellar"));
    ASSERT_NE(l_pCellar, nullptr);
    l_pTree->scrollToItem(l_pCellar);
    // Taken only after scrolling, since the rectangle is in coordinates of the visible part. The
    // clicks go to the viewport for the same reason.
    const QPoint l_at = l_pTree->visualItemRect(l_pCellar).center();
    QTest::mouseClick(l_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, l_at);
    QTest::mouseDClick(l_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, l_at);
    ASSERT_NE(m_pFrame->AreaView, nullptr);
    EXPECT_EQ(std::string(m_pFrame->AreaView->Area->ResRef.GetResRefStr().CStr()), "demo_cellar");
    // Looks through the module's own list at each call, so it can be asked again after the
    // deletion.
    const auto l_listed = [this](const char* a_pArea) {
        const auto& r_areas = m_pFrame->Module->Info->Areas;
        return std::any_of(r_areas.begin(), r_areas.end(),
                           [a_pArea](const auto& r_pArea) { return r_pArea->GetResRefStr() == CTavString(a_pArea); });
    };
    // No keeps the area.
    l_pTree->setCurrentItem(l_pCellar);
    m_prompter.Answer(Answer::kNo);
    m_pFrame->Action("actContentsDeleteArea")->trigger();
    EXPECT_EQ(Shown(), "#67402");
    EXPECT_TRUE(l_listed("demo_cellar"));
    EXPECT_NE(m_pFrame->AreaView, nullptr);
    // Yes deletes the open area, changed or not, without the save question; its files and node go.
    m_pFrame->AreaView->Modified = true;
    m_prompter.Clear();
    m_prompter.Answer(Answer::kYes);
    m_pFrame->Action("actContentsDeleteArea")->trigger();
    // The open view went with its area. The node l_pCellar is gone too and must not be used below.
    m_pView = nullptr;
    EXPECT_EQ(Shown(), "#67402");
    EXPECT_EQ(m_pFrame->AreaView, nullptr);
    EXPECT_FALSE(l_listed("demo_cellar"));
    EXPECT_TRUE(l_listed("demo_yard"));
    EXPECT_FALSE(fs::exists(Work() + "/demo_cellar.are"));
    EXPECT_FALSE(fs::exists(Work() + "/demo_cellar.git"));
    EXPECT_EQ(m_pFrame->fraInventory->FindAreaNode(CTavString("demo_cellar")), nullptr);
    EXPECT_FALSE(m_pFrame->Action("actWizardWaypoint")->isEnabled());
    EXPECT_TRUE(m_pFrame->IsModified());
}

TEST_F(ForgeAreaCommands, AnExportThatHoldsTheChangedOpenAreaSavesItFirstOrStops)
{
    // Type 2012 is the area's entry here. The second list holds the name demo_yard under type 2027
    // and type 2012 under another name, so a test of name or type alone would wrongly take it for
    // the open area.
    TQDResourceNameList l_withArea;
    l_withArea.Add(CTavString("demo_elder"), 2027);
    l_withArea.Add(CTavString("Demo_Yard"), 2012);
    TQDResourceNameList l_withoutArea;
    l_withoutArea.Add(CTavString("demo_yard"), 2027);
    l_withoutArea.Add(CTavString("demo_cellar"), 2012);
    // No open area: nothing to ask.
    EXPECT_TRUE(m_pFrame->ConfirmExportOfOpenArea(&l_withArea));
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    const struct {
        const char* m_pCase;
        const TQDResourceNameList* m_pList;
        bool m_bModified;
        Answer m_answer;  // kOk: no question
        bool m_bGoOn;
    } kCases[] = {
        {"no list", nullptr, true, Answer::kOk, true},
        {"unchanged", &l_withArea, false, Answer::kOk, true},
        {"other resources", &l_withoutArea, true, Answer::kOk, true},
        {"declined", &l_withArea, true, Answer::kNo, false},
        {"saved", &l_withArea, true, Answer::kYes, true},
    };
    for (const auto& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pCase);
        m_pView->Modified = r_case.m_bModified;
        m_prompter.Clear();
        // Cases with kOk queue no answer, since no question is expected; the text compared below
        // has to be empty for them.
        if (r_case.m_answer != Answer::kOk) {
            m_prompter.Answer(r_case.m_answer);
        }
        EXPECT_EQ(m_pFrame->ConfirmExportOfOpenArea(r_case.m_pList), r_case.m_bGoOn);
        EXPECT_EQ(Shown(), r_case.m_answer != Answer::kOk ? "#67412" : "");
        // Only an answer of Yes saves the area and clears the flag. After No the changes are still
        // unsaved, and the export stops.
        EXPECT_EQ(m_pView->Modified, r_case.m_bModified && r_case.m_answer != Answer::kYes);
    }
    // Declining before the export of the area itself: no package is asked for.
    m_pView->Modified = true;
    m_prompter.Clear();
    m_prompter.Answer(Answer::kNo);
    // The question comes before anything else in the export, so one declined box is all there is
    // to see.
    EXPECT_FALSE(m_pFrame->ExportArea(CResRef("demo_yard")));
    EXPECT_EQ(Shown(), "#67412");
    EXPECT_TRUE(m_pView->Modified);
}

TEST_F(ForgeClipboard, ObjectsPasteAroundTheirMiddleAndTilesByTheirPlaceInTheBlock)
{
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    TGITFile& r_file = *m_pView->GitFile;
    ASSERT_GE(r_file.Placeables.size() + r_file.Creatures.size() + r_file.Waypoints.size(), 2u);
    // Gathers the objects of three kinds, since the demo area need not have two of the same kind.
    // The pointers are borrowed; the file keeps owning the objects.
    std::vector<TQDBase*> l_objects;
    for (auto& r_p : r_file.Placeables) l_objects.push_back(r_p.get());
    for (auto& r_p : r_file.Creatures) l_objects.push_back(r_p.get());
    for (auto& r_p : r_file.Waypoints) l_objects.push_back(r_p.get());
    // The middle of the two is (12, 10, 2). The copies are kept relative to it, so the first gets
    // -2 in X and Z and the second +2.
    l_objects[0]->SetPosition(10.0f, 10.0f, 0.0f);
    l_objects[1]->SetPosition(14.0f, 10.0f, 4.0f);
    m_pView->SetEditMode(TfrmViewerArea::SelectObjects);
    m_pView->Selection = {l_objects[0], l_objects[1]};
    m_pFrame->actCopyExecute();
    EXPECT_TRUE(m_pFrame->Action("actPaste")->isEnabled());
    // Pasting twice shows that the clipboard is not used up and that the offsets do not drift. The
    // list still has two entries the second time, so a new paste replaces the old one.
    for (int l_nPaste = 0; l_nPaste < 2; ++l_nPaste) {
        SCOPED_TRACE(l_nPaste);
        m_pFrame->actPasteExecute();
        ASSERT_EQ(m_pView->PasteList.size(), 2u);
        EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::PasteObjects);
        EXPECT_FLOAT_EQ(m_pView->PasteList[0].Z, -2.0f);
        EXPECT_FLOAT_EQ(m_pView->PasteList[1].Z, 2.0f);
        EXPECT_FLOAT_EQ(m_pView->PasteList[0].X, -2.0f);
    }
    m_pView->ClearPasteList();
    m_pView->SetEditMode(TfrmViewerArea::SelectObjects);
    // The middle of a single object is its own position, so all its offsets are zero.
    m_pView->Selection = {l_objects[1]};
    m_pFrame->actCopyExecute();
    m_pFrame->actPasteExecute();
    ASSERT_EQ(m_pView->PasteList.size(), 1u);
    EXPECT_EQ(m_pView->PasteList[0].X, 0.0f);
    EXPECT_EQ(m_pView->PasteList[0].Y, 0.0f);
    EXPECT_EQ(m_pView->PasteList[0].Z, 0.0f);
    m_pView->ClearPasteList();

    // Terrain: a block three tiles wide; its fifth tile is one row up and one column over.
    m_pView->SetEditMode(TfrmViewerArea::SelectTiles);
    m_pView->SelectedTiles.clear();
    // Tiles are picked row by row, which fixes their order on the clipboard. Index 4 is row 4 / 3
    // = 1 and column 4 % 3 = 1; at 10 units a tile that gives the offset (10, 10) checked below.
    for (int l_nRow = 0; l_nRow < 2; ++l_nRow) {
        for (int l_nColumn = 0; l_nColumn < 3; ++l_nColumn) {
            m_pView->SelectedTiles.push_back(m_pView->Area->GetTileAt(l_nRow, l_nColumn));
        }
    }
    m_pFrame->actCopyExecute();
    TMainClipBoard& r_clip = *m_pFrame->ClipBoard();
    EXPECT_EQ(r_clip.ContentKind, 1);
    ASSERT_EQ(r_clip.Tiles.size(), 6u);
    m_pFrame->actPasteExecute();
    ASSERT_GE(m_pView->PasteList.size(), 6u);
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::PasteTiles);
    EXPECT_FLOAT_EQ(m_pView->PasteList[4].X, 10.0f);
    EXPECT_FLOAT_EQ(m_pView->PasteList[4].Y, 10.0f);
    m_pView->ClearPasteList();
    m_pView->SetEditMode(TfrmViewerArea::SelectTiles);
    // Terrain of another tileset is refused.
    r_clip.TileSetName = CTavString("othertiles");
    m_prompter.Clear();
    m_pFrame->actPasteExecute();
    EXPECT_EQ(Shown(), "#67419");
    EXPECT_TRUE(m_pView->PasteList.empty());
    // An empty clipboard turns Paste off.
    r_clip.Clear();
    m_pFrame->actPasteExecute();
    EXPECT_FALSE(m_pFrame->Action("actPaste")->isEnabled());
}

TEST_F(ForgeBlueprintDelete, AStandardOneIsRefusedAndAShadowingOneTurnsBackIntoTheStandard)
{
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    QTreeWidget* l_pTree = m_pFrame->fraPalettes->tvCustomCreatures;
    ASSERT_NE(l_pTree, nullptr);
    // The delete command takes the node from the palette that is active, so both the custom tab
    // and the creature button have to be chosen first.
    m_pFrame->fraPalettes->pcMain->setCurrentWidget(m_pFrame->fraPalettes->tsCustom);
    m_pFrame->fraPalettes->tbCreatures->click();
    // A standard blueprint stays.
    QTreeWidgetItem* l_pStandard = NewEditorTreeNode(QStringLiteral("standard"));
    // Type 2026 marks a standard creature blueprint and 2027 one of the module's own; the two may
    // have the same name.
    SetPaletteBlueprintData(l_pStandard, 2026, CResRef("demo_rat"));
    l_pTree->addTopLevelItem(l_pStandard);
    l_pTree->setCurrentItem(l_pStandard);
    ASSERT_EQ(m_pFrame->GetActivePaletteTree(), l_pTree);
    m_pFrame->Action("actTemplateDelete")->trigger();
    EXPECT_EQ(Shown(), "#67136");
    // Deleting the node also takes it out of the tree, which makes room for the module's rat.
    delete l_pStandard;
    // The module's rat shadows a standard rat of the same name: deleted, the standard one shows.
    fs::create_directories(InstallPath("override"));
    fs::copy_file(Work() + "/demo_rat.utc", InstallPath("override/demo_rat.btc"), fs::copy_options::overwrite_existing);
    // The resource manager finds files through its own listing of a directory, so a file just
    // copied there is not known until the directory is read again.
    g_pTavResMan->UpdateResourceDirectory(CTavString("OVERRIDE:"));
    QTreeWidgetItem* l_pRat = NewEditorTreeNode(QStringLiteral("module rat"));
    SetPaletteBlueprintData(l_pRat, 2027, CResRef("demo_rat"));
    l_pTree->addTopLevelItem(l_pRat);
    l_pTree->setCurrentItem(l_pRat);
    m_prompter.Clear();
    m_prompter.Answer(Answer::kYes);
    m_pFrame->Action("actTemplateDelete")->trigger();
    // The standard rat was needed only while the command ran. It is removed and the directory read
    // once more, so that later tests of this suite do not meet it.
    fs::remove(InstallPath("override/demo_rat.btc"));
    g_pTavResMan->UpdateResourceDirectory(CTavString("OVERRIDE:"));
    EXPECT_EQ(Shown(), "#67408");
    EXPECT_FALSE(fs::exists(Work() + "/demo_rat.utc"));
    // The node is not deleted with the file: it stays in the tree and becomes the entry of the
    // standard blueprint, with that one's type and name.
    EXPECT_EQ(GetPaletteNodeResType(l_pRat), 2026);
    EXPECT_EQ(l_pRat->text(0).toStdString(),
              std::string(TfrmFrame::GetBlueprintName(2026, CResRef("demo_rat")).CStr()));
    EXPECT_TRUE(m_pFrame->IsModified());
}

TEST_F(ForgeModuleResources, LoadingTheModulesResourcesBuildsTheRuleTablesAgainWithTheSkillCount)
{
    // The demo installation's skills table has rows of its own.
    ASSERT_NE(TwoDimArrays, nullptr);
    const int32_t l_nRows = CachedTable(TTwoDimArrays::Skills).m_nNumRows;
    ASSERT_GT(l_nRows, 0);
    // The count is set to a wrong value on purpose. If loading the resources did not work it out
    // again from the table, it would stay 23 too high.
    SkillCount = l_nRows + 23;
    m_pFrame->LoadModuleHaks();
    ASSERT_NE(TwoDimArrays, nullptr);
    EXPECT_EQ(SkillCount, l_nRows);
}

TEST_F(ForgeModuleResources, ReloadingTheGameDataSeesTheModulesFilesAsTheyAreNow)
{
    // A file that came into the work folder behind the resource manager's back (a hak change
    // reloads the game data right after the module's files changed).
    fs::copy_file(Work() + "/demo_rat.utc", Work() + "/late_rat.utc");
    // The copy is on the disk, but the manager's listing is older. This is the state that the
    // reload has to cure, so it is checked first.
    ASSERT_EQ(g_pTavResMan->Exists(CResRef("late_rat"), 2027, nullptr), 0);
    // Five too many, so that a right count afterwards can only come from tables that were loaded
    // anew.
    SkillCount = CachedTable(TTwoDimArrays::Skills).m_nNumRows + 5;
    m_pFrame->ReloadGameData();
    EXPECT_NE(g_pTavResMan->Exists(CResRef("late_rat"), 2027, nullptr), 0);
    ASSERT_NE(TwoDimArrays, nullptr);
    EXPECT_EQ(SkillCount, CachedTable(TTwoDimArrays::Skills).m_nNumRows) << "the rule tables came back whole";
}

TEST_F(ForgePaletteBlueprints, ChoosingABlueprintPreviewsTheModelItBuildsAndNoneForKindsWithout)
{
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    // The preview has no meta object of its own: it is found by name and type.
    TfrmPreview* l_pPreview = nullptr;
    for (QWidget* l_pWidget : m_pFrame->findChildren<QWidget*>(QStringLiteral("frmPreview"))) {
        // Keeps the first match and passes over the rest, whatever other widgets have that name.
        l_pPreview = l_pPreview != nullptr ? l_pPreview : dynamic_cast<TfrmPreview*>(l_pWidget);
    }
    ASSERT_NE(l_pPreview, nullptr);
    const auto l_choose = [this](int32_t a_nType, const char* a_pResRef) {
        const CResRef l_cResRef(a_pResRef);
        // The frame gets a pointer to a local name, which is valid only until this call returns.
        m_pFrame->SetPlacementBlueprint(a_nType, &l_cResRef);
    };
    l_choose(2044, "demo_chest");
    ASSERT_NE(l_pPreview->GetModelObject(), nullptr);
    EXPECT_TRUE(l_pPreview->IsPlaceableModel());
    EXPECT_FALSE(l_pPreview->GetModel().IsEmpty());
    EXPECT_EQ(l_pPreview->lResRef->text().toStdString(), "demo_chest");
    // A creature directly after a placeable: the flag for placeable models has to go back to false
    // as the model changes.
    l_choose(2027, "demo_guard");
    EXPECT_NE(l_pPreview->GetModelObject(), nullptr);
    EXPECT_FALSE(l_pPreview->IsPlaceableModel());
    // A trigger has no model of its own: the chest's goes and the details are the trigger's.
    l_choose(2032, "demo_trigger");
    // The old model has to be taken away, not merely left standing, or the trigger would appear
    // with the chest's picture.
    EXPECT_EQ(l_pPreview->GetModelObject(), nullptr);
    EXPECT_EQ(l_pPreview->lResRef->text().toStdString(), "demo_trigger");
}

TEST_F(ForgePaletteBlueprints, ThePalettePopupGivesTheOpenAreasInstancesTheirBlueprintsData)
{
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    // A creature placed from a blueprint the palette lists, changed since.
    TQDCreatureInstance* l_pPlaced = nullptr;
    QTreeWidgetItem* l_pNode = nullptr;
    for (const auto& r_creature : m_pView->GitFile->Creatures) {
        // Returns null for a creature whose blueprint is not in the palette. The search stops at
        // the first one that is, and needs both its node and the placed creature.
        l_pNode = m_pFrame->fraPalettes->SelectBlueprint(2027, true, r_creature->TemplateResRef);
        if (l_pNode != nullptr) {
            l_pPlaced = r_creature.get();
            break;
        }
    }
    ASSERT_NE(l_pPlaced, nullptr);
    TQDCreatureTemplate l_blueprint;
    ASSERT_EQ(l_blueprint.Load(l_pPlaced->TemplateResRef.GetResRefStr(), 2027), 1);
    // If the blueprint already had this tag, the update would have nothing to restore and the last
    // check would prove nothing.
    ASSERT_NE(l_blueprint.Tag, CTavString("changed_tag"));
    l_pPlaced->Tag = CTavString("changed_tag");
    m_pView->Modified = false;
    // The popup opens on the blueprint's node only; its item runs the update on this area alone,
    // without a choice of instances.
    QTreeWidget* l_pTree = l_pNode->treeWidget();
    auto* l_pMenu = m_pFrame->fraPalettes->findChild<QMenu*>(QStringLiteral("pmPaletteBlueprint"));
    ASSERT_NE(l_pMenu, nullptr);
    // The signal is emitted directly in place of a right click, with a point inside the node, so
    // that the popup finds the blueprint under it.
    Q_EMIT l_pTree->customContextMenuRequested(l_pTree->visualItemRect(l_pNode).center());
    EXPECT_TRUE(l_pMenu->isVisible());
    l_pMenu->hide();
    // Three boxes follow one another, and each takes one answer: No to #67189, No to #67194 and OK
    // to #67196.
    m_prompter.Answer(Answer::kNo);
    m_prompter.Answer(Answer::kNo);
    m_prompter.Answer(Answer::kOk);
    auto* l_pUpdate = l_pMenu->findChild<QAction*>(QStringLiteral("miUpdateInstances"));
    ASSERT_NE(l_pUpdate, nullptr);
    l_pUpdate->trigger();
    EXPECT_EQ(Shown(), "#67189 #67194 #67196");
    // The instance has the blueprint's tag again, compared with a copy that was loaded separately
    // before the change.
    EXPECT_EQ(l_pPlaced->Tag, l_blueprint.Tag);
    EXPECT_TRUE(m_pView->Modified);
}

TEST_F(ForgeWizardCommands, CancelledWizardsAndEditorsChangeNothing)
{
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    m_pFrame->SetModified(false);
    const int l_nWaypoints = m_pFrame->fraPalettes->tvCustomWaypoints->topLevelItemCount();
    // Has to be arranged first: the action opens the wizard as a modal dialog and does not return
    // until that is closed.
    RejectNextModal();
    m_pFrame->Action("actWizardWaypoint")->trigger();
    EXPECT_EQ(m_pFrame->fraPalettes->tvCustomWaypoints->topLevelItemCount(), l_nWaypoints);
    EXPECT_FALSE(m_pFrame->IsModified());
    // The conversation editor closed unsaved leaves the flag as it was, either way.
    for (const bool l_bModified : {false, true}) {
        m_pFrame->SetModified(l_bModified);
        m_prompter.AnswerDialog([](QDialog*) { return static_cast<int>(QDialog::Rejected); });
        m_pFrame->EditConversation(CTavString());
        EXPECT_EQ(m_pFrame->IsModified(), l_bModified);
    }
}

TEST_F(ForgeWizardCommands, TheFirstAreaHoldsTheStartInWholeTilesAndTheSecondLeavesIt)
{
    ASSERT_TRUE(m_pFrame->NewModule(CTavString("fresh")));
    ASSERT_TRUE(m_pFrame->GetStartAreaResRef().IsEmpty());
    const auto l_make = [this](int a_nWidth, int a_nHeight) {
        // Fills in the wizard's pages without showing it. InitPages() has to come first, as it
        // fills the list of tilesets; with none to choose from the wizard counts as cancelled.
        m_pFrame->AreaWizardRunner = [a_nWidth, a_nHeight](TdlgAreaWizard& r_wizard) {
            r_wizard.InitPages();
            if (r_wizard.lbTileSets->count() == 0) {
                return false;
            }
            r_wizard.lbTileSets->item(0)->setSelected(true);
            r_wizard.eWidth->setText(QString::number(a_nWidth));
            r_wizard.eHeight->setText(QString::number(a_nHeight));
            r_wizard.udWidth->setValue(a_nWidth);
            r_wizard.udHeight->setValue(a_nHeight);
            return true;
        };
        m_pFrame->Action("actWizardArea")->trigger();
    };
    l_make(3, 5);
    TIFO& r_info = *m_pFrame->Module->Info;
    ASSERT_EQ(r_info.Areas.size(), 1u);
    // A copy, not a reference, since the list of areas grows when the second one is made.
    const CResRef l_cFirst = *r_info.Areas[0];
    EXPECT_TRUE(r_info.EntryArea.IsEqual(l_cFirst));
    // The middle of 3 by 5 tiles would be (15, 25). Counted in whole tiles it is 3 / 2 = 1 and 5 /
    // 2 = 2, which at 10 units a tile gives (10, 20).
    EXPECT_FLOAT_EQ(r_info.EntryX, 10.0f);
    EXPECT_FLOAT_EQ(r_info.EntryY, 20.0f);
    EXPECT_FLOAT_EQ(r_info.EntryZ, 0.0f);
    EXPECT_NE(m_pFrame->StartPosition, nullptr);
    // Opened as asked, with the terrain brush.
    ASSERT_NE(m_pFrame->AreaView, nullptr);
    EXPECT_TRUE(m_pFrame->AreaView->Area->ResRef.IsEqual(l_cFirst));
    EXPECT_TRUE(m_pFrame->fraPalettes->sbTerrain->isChecked());
    // The new area has changes. Without this line the second wizard would first bring up the
    // question about saving them.
    m_pFrame->AreaView->Modified = false;
    l_make(4, 4);
    ASSERT_EQ(r_info.Areas.size(), 2u);
    // A start set anew for 4 by 4 tiles would be (20, 20) in the second area; the old area and the
    // old position show that it was left alone.
    EXPECT_TRUE(r_info.EntryArea.IsEqual(l_cFirst));
    EXPECT_FLOAT_EQ(r_info.EntryX, 10.0f);
    EXPECT_FLOAT_EQ(r_info.EntryY, 20.0f);
    EXPECT_EQ(m_pFrame->fraInventory->GetAreaNames().size(), 2u);
    EXPECT_TRUE(m_pFrame->IsModified());
    m_pView = m_pFrame->AreaView;
}

TEST_F(ForgeWizardCommands, ALeftOverWorkFolderIsTakenUpDeletedOrKeptAsTheUserAnswers)
{
    // The check concerns a folder left by an earlier session, so no module may be open while it
    // runs.
    m_pFrame->CloseModule(false);
    ASSERT_EQ(m_pFrame->Module, nullptr);
    const std::string l_sWork = m_pFrame->WorkFolderPath() + "/temp0";
    const struct {
        Answer m_answer;
        bool m_bGoOn;
        // -1: whatever taking up an unreadable module leaves.
        int m_nFolderStays;
    } kCases[] = {{Answer::kYes, true, -1}, {Answer::kNo, true, 0}, {Answer::kCancel, false, 1}};
    for (const auto& r_case : kCases) {
        SCOPED_TRACE(static_cast<int>(r_case.m_answer));
        // Every case builds the folder again, because the answer before may have removed it. The
        // file module.ifo is what makes it look like a module left open; its content cannot be
        // read as one.
        fs::create_directories(l_sWork);
        fs::copy_file(InstallPath("modules/demo.mod"), l_sWork + "/unrelated.bin", fs::copy_options::overwrite_existing);
        std::ofstream(l_sWork + "/module.ifo") << "not read here";
        m_prompter.Clear();
        m_prompter.Answer(r_case.m_answer);
        EXPECT_EQ(m_pFrame->CheckWorkFolder(), r_case.m_bGoOn);
        EXPECT_EQ(Shown(), "#8098");
        if (r_case.m_nFolderStays >= 0) {
            EXPECT_EQ(fs::exists(l_sWork), r_case.m_nFolderStays == 1);
        }
        // After Yes a module may be open. Clearing the flag keeps the close from asking about
        // changes, and the next case starts without module or folder.
        m_pFrame->SetModified(false);
        m_pFrame->CloseModule(false);
        fs::remove_all(l_sWork);
    }
    // Other files only: Yes deletes them, No keeps them and stops.
    fs::create_directories(l_sWork + "/sub");
    std::ofstream(l_sWork + "/sub/stray.txt") << "x";
    m_prompter.Clear();
    m_prompter.Answer(Answer::kNo);
    EXPECT_FALSE(m_pFrame->CheckWorkFolder());
    m_prompter.Answer(Answer::kYes);
    EXPECT_TRUE(m_pFrame->CheckWorkFolder());
    // The prompter was not cleared between the two calls, so the same question stands here twice.
    EXPECT_EQ(Shown(), "#12337 #12337");
    EXPECT_FALSE(fs::exists(l_sWork));
    // Only empty folders: removed without a question.
    fs::create_directories(l_sWork + "/empty");
    m_prompter.Clear();
    EXPECT_TRUE(m_pFrame->CheckWorkFolder());
    EXPECT_EQ(Shown(), "");
}

// The module's references to the script "chatter", written with capital letters here and there.
void PlantScriptReferences(const std::string& a_sWork, TIFO& r_info)
{
    std::ofstream(a_sWork + "/chatter.nss") << "void main() {}\n";
    std::ofstream(a_sWork + "/chatter.ncs") << "NCS V1.0";
    // The last slot is used so that a search ending one short would be noticed. Slot 0 names
    // another script, which has to survive the deletion.
    r_info.EventScripts[TIFO::kEventCount - 1] = CResRef("Chatter");
    r_info.EventScripts[0] = CResRef("demo_load");
    // The files written above become known to the resource manager only now; the loads below read
    // through it.
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    TArea l_area(nullptr, TArea::kMinCells, TArea::kMinCells, nullptr);
    l_area.LoadARE(CResRef("demo_cellar"), true);
    l_area.OnEnter = CResRef("CHATTER");
    l_area.OnExit = CResRef("demo_load");
    ASSERT_EQ(l_area.SaveARE(CTavString((a_sWork + "/demo_cellar.are").c_str())), 1);
    TGITFile l_file(nullptr, nullptr);
    l_file.Load(CResRef("demo_cellar"));
    ASSERT_FALSE(l_file.Creatures.empty());
    // One placed creature and, further down, one blueprint name the script, each in a different
    // slot. With the module, the area and the conversation that makes five places to clear.
    l_file.Creatures[0]->m_aScripts[2] = CResRef("chatter");
    ASSERT_TRUE(l_file.Save(CTavString((a_sWork + "/demo_cellar.are").c_str())));
    l_file.Clear();
    TQDCreatureTemplate l_rat;
    ASSERT_EQ(l_rat.Load(CTavString("demo_rat"), 2027), 1);
    l_rat.m_aScripts[1] = CResRef("ChatTer");
    ASSERT_NE(l_rat.Save(CTavString((a_sWork + "/demo_rat.utc").c_str())), 0);
    TDataFile l_dialogue;
    TDialogueFile l_dlg;
    ASSERT_NE(l_dlg.LoadConversationFile(&l_dialogue, CTavString("demo_elder")), 0);
    l_dialogue.EndConversation = CResRef("chatter");
    ASSERT_TRUE(l_dlg.SaveConversationFile(&l_dialogue, CTavString("demo_elder")));
    // The changed files are listed again, so that the deletion finds the references just written.
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
}

TEST_F(ForgeDeleteReferences, YesClearsEveryReferenceNoKeepsThemAndBadNamesAreRefused)
{
    // The module's part is planted in the open module's data in memory, the rest in files of the
    // work folder, so the deletion has to clear both.
    PlantScriptReferences(Work(), *m_pFrame->Module->Info);
    m_prompter.Answer(Answer::kYes);
    ASSERT_TRUE(m_pFrame->DeleteScript(nullptr, CTavString("chatter")));
    EXPECT_EQ(Shown(), "#67420");
    for (const char* l_pGone : {"chatter.nss", "chatter.ncs"}) {
        EXPECT_FALSE(fs::exists(Work() + "/" + l_pGone)) << l_pGone;
    }
    TIFO& r_info = *m_pFrame->Module->Info;
    EXPECT_TRUE(r_info.EventScripts[TIFO::kEventCount - 1].IsEmpty());
    EXPECT_EQ(std::string(r_info.EventScripts[0].GetResRefStr().CStr()), "demo_load") << "other scripts stay";
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    // The area, the creatures, the blueprint and the conversation are loaded into new objects, so
    // the checks see what was written to the files and not what some object still holds.
    TArea l_area(nullptr, TArea::kMinCells, TArea::kMinCells, nullptr);
    l_area.LoadARE(CResRef("demo_cellar"), true);
    EXPECT_TRUE(l_area.OnEnter.IsEmpty());
    EXPECT_EQ(std::string(l_area.OnExit.GetResRefStr().CStr()), "demo_load");
    TGITFile l_file(nullptr, nullptr);
    l_file.Load(CResRef("demo_cellar"));
    ASSERT_FALSE(l_file.Creatures.empty());
    EXPECT_TRUE(l_file.Creatures[0]->m_aScripts[2].IsEmpty());
    l_file.Clear();
    TQDCreatureTemplate l_rat;
    ASSERT_EQ(l_rat.Load(CTavString("demo_rat"), 2027), 1);
    EXPECT_TRUE(l_rat.m_aScripts[1].IsEmpty());
    TDataFile l_dialogue;
    TDialogueFile l_dlg;
    ASSERT_NE(l_dlg.LoadConversationFile(&l_dialogue, CTavString("demo_elder")), 0);
    EXPECT_TRUE(l_dialogue.EndConversation.IsEmpty());
    EXPECT_TRUE(m_pFrame->IsModified());

    // No deletes the script and keeps what names it; a never-compiled script has no byte code.
    std::ofstream(Work() + "/quiet.nss") << "void main() {}\n";
    // Only the source file exists for this script. Deleting it must succeed without the .ncs file,
    // and the name given in capitals below must still find it.
    r_info.EventScripts[3] = CResRef("quiet");
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    m_prompter.Clear();
    m_prompter.Answer(Answer::kNo);
    EXPECT_TRUE(m_pFrame->DeleteScript(nullptr, CTavString("QUIET")));
    EXPECT_FALSE(fs::exists(Work() + "/quiet.nss"));
    // The answer decides about the references alone: with No the script is deleted all the same,
    // and the slot goes on naming it.
    EXPECT_EQ(std::string(r_info.EventScripts[3].GetResRefStr().CStr()), "quiet");
    // Cancel keeps everything; names that are no resource names never reach the folder.
    std::ofstream(Work() + "/kept.nss") << "void main() {}\n";
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    m_prompter.Clear();
    m_prompter.Answer(Answer::kCancel);
    // Cancel is the one answer that stops the deletion itself, and the result is then false.
    EXPECT_FALSE(m_pFrame->DeleteScript(nullptr, CTavString("kept")));
    EXPECT_TRUE(fs::exists(Work() + "/kept.nss"));
    m_prompter.Clear();
    // A path out of the folder, a path below it, a drive prefix, a bare ".." and an empty name.
    // All must be refused before any question, since the name becomes part of a file path.
    for (const char* l_pBad : {"../x", "a/b", "c:d", "..", ""}) {
        EXPECT_FALSE(m_pFrame->DeleteScript(nullptr, CTavString(l_pBad))) << l_pBad;
        EXPECT_FALSE(m_pFrame->DeleteConversation(nullptr, CTavString(l_pBad))) << l_pBad;
    }
    EXPECT_EQ(Shown(), "") << "nothing asked for a bad name";
}

TEST_F(ForgeDeleteReferences, AConversationLeavesItsSpeakersWhenTheUserSaysYes)
{
    TGITFile l_file(nullptr, nullptr);
    l_file.Load(CResRef("demo_yard"));
    // Checked first: if nobody in the area used the conversation, the loop after the deletion
    // would pass without showing anything.
    bool l_bUsed = false;
    for (const auto& r_pCreature : l_file.Creatures) {
        l_bUsed = l_bUsed || r_pCreature->Conversation == "demo_elder";
    }
    l_file.Clear();
    ASSERT_TRUE(l_bUsed) << "the demo's elder speaks";
    // The conversation editor's backup of an earlier save goes with the conversation.
    std::ofstream(Work() + "/demo_elder.bak") << "an older save";
    m_prompter.Answer(Answer::kYes);
    // The capitals differ from those in the files, and the references and the files must be found
    // nevertheless.
    ASSERT_TRUE(m_pFrame->DeleteConversation(nullptr, CTavString("Demo_Elder")));
    EXPECT_EQ(Shown(), "#67421");
    EXPECT_FALSE(fs::exists(Work() + "/demo_elder.dlg"));
    EXPECT_FALSE(fs::exists(Work() + "/demo_elder.bak"));
    // Loaded again from the work folder, so the placed creatures are seen as the deletion saved
    // them.
    TGITFile l_after(nullptr, nullptr);
    l_after.Load(CResRef("demo_yard"));
    for (const auto& r_pCreature : l_after.Creatures) {
        EXPECT_FALSE(r_pCreature->Conversation == "demo_elder");
    }
    l_after.Clear();
    TQDCreatureTemplate l_elder;
    // The creature's blueprint has the same name as the conversation but is another resource: it
    // must still load, with its reference to the conversation cleared.
    ASSERT_EQ(l_elder.Load(CTavString("demo_elder"), 2027), 1);
    EXPECT_TRUE(l_elder.Conversation.IsEmpty());
}

}  // namespace framecommands_test
