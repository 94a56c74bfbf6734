// The area view over the demo installation: the yard opened through the main window, drawn into an
// offscreen panel and checked region by region, saved back and read again, and verified.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lumarin/camera.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "qdtoolset/area.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/itemgeneratordialog.h"
#include "qdtoolset/objectlist.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/viewerarea.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/glrecorder.h"
#include "testsupport/scriptedprompter.h"

namespace areaviewdemo_test {

namespace fs = std::filesystem;

// Google Test runs SetUp once before the first test and TearDown once after the last, so the demo
// installation is copied one time for the whole run and not for each test.
class DemoCopy : public ::testing::Environment {
public:
    void SetUp() override { qdv::test::AreaViewFixture::CopyDemoInstallation(QDV_DEMO_INSTALL); }
    void TearDown() override { qdv::test::AreaViewFixture::RemoveDemoInstallation(); }
};
// Initialising this variable registers the environment before main starts, which is early enough
// for RUN_ALL_TESTS to see it. Google Test takes ownership of the object, so nothing here deletes
// it.
const ::testing::Environment* const g_pDemoCopy = ::testing::AddGlobalTestEnvironment(new DemoCopy);

// Returns the whole file as raw bytes. A file that cannot be opened gives an empty string and no
// error, so callers that compare contents first assert that the text is not empty.
std::string ReadFile(const fs::path& a_path)
{
    // Binary mode keeps line ends from being translated, so two reads can be compared byte for
    // byte.
    std::ifstream l_in(a_path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
}

// The yard open in a 640 x 480 panel, the camera straight down at its middle from 50.
class YardView : public qdv::test::AreaViewFixture {
protected:
    // The order matters: the module has to be open before an area can be, and m_pView is usable
    // only after OpenArea. A failed ASSERT here returns at once, and Google Test then skips the
    // test body.
    void SetUp() override
    {
        AreaViewFixture::SetUp();
        ASSERT_TRUE(OpenDemoModule());
        ASSERT_NE(OpenArea("demo_yard"), nullptr);
        // Blue sits in the high byte of this value: 0x00FF0000 is drawn as (0, 0, 255), the colour
        // the background checks expect. The view takes it over in ApplyPreferences, so the option
        // is set first.
        g_pQDTOptions->AreaBackgroundColor = 0x00FF0000;
        m_pView->ApplyPreferences();
        m_pView->SetEditMode(TfrmViewerArea::SelectTiles);
        LookDown(15.0f, 15.0f, 50.0f);
    }
    // The work folder's file of the yard.
    fs::path YardFile(const char* a_pExtension) const
    {
        // The path goes through the frame's open module, so this needs a module. The extension is
        // given without its dot and may hold more than one part: "are.moved" gives
        // demo_yard.are.moved.
        return fs::path(qdv::path::ToNative(m_pFrame->Module->WorkFolder.CStr())) /
               (std::string("demo_yard.") + a_pExtension);
    }
    // Answers are queued here before the action that asks for them, and Texts() keeps what the
    // editor said, so a test can check the message and its reference number.
    qdv::test::ScriptedPrompter m_prompter;
};

using AreaViewDrawing = YardView;

// Flat colours as the yard shows them, whatever its light: the floor (0.42, 0.55, 0.30) greener
// than it is red, and red more than blue; the blocks (0.62, 0.60, 0.55) grey, red at least green.
bool IsFloor(const QColor& a_colour)
{
    // Comparing the channels with each other leaves the brightness free. Unlit, the floor is about
    // (107, 140, 77) and passes; the background (0, 0, 255) fails because its green is not above
    // its red.
    return a_colour.isValid() && a_colour.green() > a_colour.red() && a_colour.red() > a_colour.blue() &&
           a_colour.blue() < 200;
}
bool IsBlock(const QColor& a_colour)
{
    // Unlit, a block is about (158, 153, 140), a red to blue gap of 18, well under 40. A red grid
    // line has a gap of 255 and fails. Red above 0 rules out black, whose equal channels would
    // otherwise pass.
    return a_colour.isValid() && a_colour.red() >= a_colour.green() && a_colour.green() >= a_colour.blue() &&
           a_colour.red() > 0 && a_colour.red() - a_colour.blue() < 40;
}
std::string Describe(const QColor& a_colour)
{
    return std::to_string(a_colour.red()) + "," + std::to_string(a_colour.green()) + "," +
           std::to_string(a_colour.blue());
}

TEST_F(AreaViewDrawing, TheYardShowsGroundPillarGridAndBackground)
{
    // Checked first, so that a missing render target is reported as such and not as a row of wrong
    // colours.
    ASSERT_TRUE(m_pView->HasRenderTarget());
    g_pQDTOptions->DisplayGrid = 1;
    Paint();
    ASSERT_FALSE(m_pView->PanelImage().isNull());
    // Setting this environment variable to a file name writes the painted panel there for a look
    // by eye; the checks do not depend on it.
    if (std::getenv("QDV_AREAVIEW_DUMP") != nullptr) {
        m_pView->PanelImage().save(QString::fromLatin1(std::getenv("QDV_AREAVIEW_DUMP")));
    }
    EXPECT_EQ(m_pView->PanelImage().width(), 640);
    EXPECT_EQ(m_pView->PanelImage().height(), 480);
    // Grid lines lie 10 apart, so y = 5 is midway between two crossing lines and the red found
    // here belongs to x = 10. The next check uses x = 25 for the same reason.
    EXPECT_TRUE(WindowHolds({10.0f, 5.0f, 0.0f}, 255, 0, 0, 40)) << "the grid line x = 10";
    EXPECT_TRUE(WindowHolds({25.0f, 20.0f, 0.0f}, 255, 0, 0, 40)) << "the grid line y = 20";
    EXPECT_TRUE(IsFloor(WindowAt({5.0f, 25.0f, 0.0f}))) << "open ground " << Describe(WindowAt({5.0f, 25.0f, 0.0f}));
    EXPECT_TRUE(IsBlock(WindowAt({15.0f, 15.0f, 3.0f}))) << "the pillar's top " << Describe(WindowAt({15.0f, 15.0f, 3.0f}));
    // The area starts at x = 0, so x = -12 is outside it and shows the background colour.
    EXPECT_TRUE(qdv::test::ColourNear(WindowAt({-12.0f, 15.0f, 0.0f}), 0, 0, 255, 8)) << "beyond the area";

    g_pQDTOptions->DisplayGrid = 0;
    Paint();
    EXPECT_FALSE(WindowHolds({10.0f, 5.0f, 0.0f}, 255, 0, 0, 60)) << "no grid";
    // The same point must now show the floor, which proves that the line is gone and the ground
    // beneath it is still drawn.
    EXPECT_TRUE(IsFloor(WindowAt({10.0f, 5.0f, 0.0f})));
}

TEST_F(AreaViewDrawing, FogTurnsTheBackgroundIntoTheSunFogColour)
{
    m_pView->FogOn();
    Paint();
    // The yard's sun fog colour 14737632 is 0xE0E0E0.
    EXPECT_TRUE(qdv::test::ColourNear(WindowAt({-12.0f, 15.0f, 0.0f}), 224, 224, 224, 8));
    // Painting again without fog shows that the fog colour covered the background option for a
    // while and did not overwrite it.
    m_pView->FogOff();
    Paint();
    EXPECT_TRUE(qdv::test::ColourNear(WindowAt({-12.0f, 15.0f, 0.0f}), 0, 0, 255, 8));
}

TEST_F(AreaViewDrawing, CursorAndHoverMarkerBoxes)
{
    // The grid has a red line at x = 20, exactly on the edge checked below, and would be mistaken
    // for the red box of an invalid cursor.
    g_pQDTOptions->DisplayGrid = 0;
    // Tile (row 0, column 2): its west edge lies at x = 20.
    m_pView->CursorPoint = Vector{25.0f, 5.0f, 0.0f};
    // The cursor at (25, 5) falls in column 25 / 10 = 2 and row 5 / 10 = 0, so its box runs from x
    // = 20 to 30 and y = 0 to 10. This is the middle of the west side.
    const Vector l_vEdge{20.0f, 5.0f, 0.0f};
    struct {
        int m_nValid;
        int m_nRed;
        int m_nGreen;
    } const kCases[] = {{1, 0, 255}, {0, 255, 0}};
    // A valid cursor is boxed in green (0, 255, 0), an invalid one in red (255, 0, 0).
    for (const auto& r_case : kCases) {
        m_pView->CursorValid = r_case.m_nValid;
        Paint();
        EXPECT_TRUE(WindowHolds(l_vEdge, r_case.m_nRed, r_case.m_nGreen, 0, 40)) << "valid " << r_case.m_nValid;
    }
    // With the cursor valid its box is green again, so red can only come from the hover marker.
    m_pView->CursorValid = 1;
    // The point (5, 25) lies in column 0, row 2, so the marker's west edge is x = 0.
    m_pView->SetHoverMarker(5.0f, 25.0f);
    Paint();
    EXPECT_TRUE(WindowHolds({0.0f, 25.0f, 0.0f}, 255, 0, 0, 40)) << "the marker's west edge";
    // Cell -1 stands for no marker, and the red must be gone from the same place.
    m_pView->SetHoverMarkerCell(-1);
    Paint();
    EXPECT_FALSE(WindowHolds({0.0f, 25.0f, 0.0f}, 255, 0, 0, 60));
}

using AreaViewFormInTheMainWindow = YardView;

TEST_F(AreaViewFormInTheMainWindow, KeysOfTheMainWindowReachTheView)
{
    m_pView->SetEditMode(TfrmViewerArea::SelectObjects);
    // The key goes to the main window and not to the view, so this also tests the forwarding.
    // Camera dragging lasts while A is held; the release brings back the mode that was set before.
    QTest::keyPress(m_pFrame.get(), Qt::Key_A);
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::CameraDrag);
    QTest::keyRelease(m_pFrame.get(), Qt::Key_A);
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects);
    m_pView->SetEditMode(TfrmViewerArea::Paint);
    // Escape leads from Paint to SelectTiles, not back to SelectObjects, the mode in use before
    // Paint.
    QTest::keyClick(m_pFrame.get(), Qt::Key_Escape);
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectTiles);
}

TEST_F(AreaViewFormInTheMainWindow, GotoStartLocationOpensTheStartAreaOverTheStart)
{
    ASSERT_NE(OpenArea("demo_cellar"), nullptr);
    // The open area gives way to the start area once the user agrees.
    m_prompter.Answer(qdv::forms::Answer::kYes);
    m_pFrame->Action("actFindStart")->trigger();
    ASSERT_NE(m_pFrame->AreaView, nullptr);
    // The action replaced the cellar's view with a new one, so the pointer kept from OpenArea has
    // to be taken from the frame again before it is used.
    m_pView = m_pFrame->AreaView;
    EXPECT_STREQ(m_pView->Area->ResRef.GetTextStatic(), "demo_yard");
    const TIFO& r_info = *m_pFrame->Module->Info;
    EXPECT_NEAR(m_pView->CameraTarget.x, r_info.EntryX, 1e-3);
    EXPECT_NEAR(m_pView->CameraTarget.y, r_info.EntryY, 1e-3);
}

TEST_F(AreaViewDrawing, ACursorOnTheFarEdgeStandsOnTheLastColumnsTile)
{
    g_pQDTOptions->DisplayGrid = 0;
    // The door's arrow by the east edge is no part of the cursor.
    g_pQDTOptions->ShowDoorOrientation = 0;
    // Tile (row 0, column 2) raised: a cursor at x = 30, the area's east edge, is drawn on it.
    TAreaTile* l_pTile = m_pView->Area->GetTileAt(0, 2);
    ASSERT_NE(l_pTile, nullptr);
    // At x = 30 the plain division gives column 3, one past the last, so the cursor must be held
    // to column 2. The raised floor of that tile makes the choice visible in the height of the
    // box.
    l_pTile->Position.z = 2.0f;
    m_pView->CursorPoint = Vector{30.0f, 5.0f, 0.0f};
    // The recorder has to exist before Paint to catch the vertices of that drawing.
    qdv::test::GLRecorder l_recorder;
    Paint();
    // If no vertex matches, this start value remains and the check for 2 fails instead of passing
    // by chance.
    float l_fLowest = 1000.0f;
    for (const qdv::test::GLCall& r_call : l_recorder.CallsOf("glVertex3f")) {
        // Both x = 30, the box's proper east side, and x = 40, the far side of a box one column
        // too far east, are looked at, so a box drawn off the area would show its lower height.
        if (std::fabs(r_call.m_args[0] - 30.0) < 1e-3 || std::fabs(r_call.m_args[0] - 40.0) < 1e-3) {
            l_fLowest = std::min(l_fLowest, static_cast<float>(r_call.m_args[2]));
        }
    }
    EXPECT_FLOAT_EQ(l_fLowest, 2.0f);
    l_pTile->Position.z = 0.0f;
}

TEST_F(AreaViewDrawing, SetModifiedAlwaysMarksTheModule)
{
    // Cleared first, so the mark seen at the end must come from the view's call, even though that
    // call passes false.
    m_pFrame->SetModified(false);
    m_pView->SetModified(false);
    EXPECT_FALSE(m_pView->IsModified());
    EXPECT_TRUE(m_pFrame->IsModified());
}

using AreaOpenSave = YardView;

TEST_F(AreaOpenSave, TheYardLoadsWithItsSettingsAndCamera)
{
    EXPECT_STREQ(m_pView->Area->ResRef.GetTextStatic(), "demo_yard");
    EXPECT_EQ(m_pView->SoundTimeOfDay, 1);
    EXPECT_FLOAT_EQ(m_pView->HeightStep, 1.0f);
    // The yard is 3 by 3 tiles: 7 x 7 = 49 terrain entries are (2 x 3 + 1) squared, and 4 x 4 = 16
    // heights are (3 + 1) squared.
    EXPECT_EQ(m_pView->CornerTerrain.size(), 49u);
    EXPECT_EQ(m_pView->CornerHeight.size(), 16u);
    EXPECT_FALSE(m_pView->IsModified());
    // The camera as loading left it (the fixture turned it down at the same place).
    EXPECT_FLOAT_EQ(m_pView->CameraTarget.x, 15.0f);
    EXPECT_FLOAT_EQ(m_pView->CameraTarget.y, 15.0f);
    EXPECT_EQ(m_pView->windowTitle(), QStringLiteral("frmViewer - demo_yard"));
}

TEST_F(AreaOpenSave, TheStartMarkerLivesOnlyWhileTheStartAreaIsOpen)
{
    ASSERT_NE(m_pFrame->StartPosition, nullptr);
    EXPECT_FLOAT_EQ(m_pFrame->StartPosition->m_vPosition.x, m_pFrame->Module->Info->EntryX);
    EXPECT_FLOAT_EQ(m_pFrame->StartPosition->m_vPosition.y, m_pFrame->Module->Info->EntryY);
    // Its "sol_start" model stands in the view's scene, typed and linked for picking.
    CLumObject* l_pModel = m_pFrame->StartPosition->m_pModel;
    ASSERT_NE(l_pModel, nullptr);
    // The object type is a plain number carried in a pointer-sized field, hence the cast to
    // intptr_t.
    EXPECT_EQ(reinterpret_cast<intptr_t>(l_pModel->GetUserData2()), TQDStartPositionInstance::kObjectType);
    // The link holds the address of the TQDBase part, which may differ from the address of the
    // derived object, so the cast comes before the comparison.
    EXPECT_EQ(l_pModel->GetUserData(), static_cast<TQDBase*>(m_pFrame->StartPosition));
    EXPECT_NEAR(m_pFrame->StartPosition->GetModelPosition().x, m_pFrame->Module->Info->EntryX, 1e-4f);
    ASSERT_NE(OpenArea("demo_cellar"), nullptr);
    EXPECT_EQ(m_pFrame->StartPosition, nullptr);
}

TEST_F(AreaOpenSave, SavedFilesReadBackFieldForField)
{
    // The count is kept for comparison with the file read back, and it must be above zero because
    // front() on an empty list is undefined.
    const size_t l_nCreatures = m_pView->GitFile->Creatures.size();
    ASSERT_GT(l_nCreatures, 0u);
    TQDCreatureInstance* l_pCreature = m_pView->GitFile->Creatures.front().get();
    // Half a unit is enough to tell the saved position from the old one; the creature must stay on
    // the ground, because saving verifies the area and refuses otherwise.
    const Vector l_vMoved{l_pCreature->m_vPosition.x + 0.5f, l_pCreature->m_vPosition.y, l_pCreature->m_vPosition.z};
    l_pCreature->SetPosition(l_vMoved.x, l_vMoved.y, l_vMoved.z);
    m_pView->Area->Tag = CTavString("yard_saved");
    m_pView->SetModified(true);
    ASSERT_EQ(m_pView->SaveFile(), 1) << m_prompter.Texts().join('|').toStdString();
    EXPECT_FALSE(m_pView->IsModified());
    EXPECT_TRUE(fs::exists(YardFile("gic")));
    // No temporary file may be left in the work folder after a successful save.
    for (const auto& l_entry : fs::directory_iterator(YardFile("are").parent_path())) {
        EXPECT_EQ(l_entry.path().string().find(".tmp"), std::string::npos) << l_entry.path();
    }

    // The editor's own readers give back what was saved.
    TArea l_area(nullptr, 2, 2, nullptr);
    l_area.LoadARE(CResRef("demo_yard"), true);
    EXPECT_EQ(l_area.Tag, CTavString("yard_saved"));
    // The reading area was built as 2 by 2, so matching the yard's width shows that loading
    // replaced its size.
    EXPECT_EQ(l_area.Width, m_pView->Area->Width);
    EXPECT_EQ(l_area.Tiles.size(), m_pView->Area->Tiles.size());
    TGITFile l_instances;
    l_instances.Load(CResRef("demo_yard"));
    ASSERT_EQ(l_instances.Creatures.size(), l_nCreatures);
    EXPECT_NEAR(l_instances.Creatures.front()->m_vPosition.x, l_vMoved.x, 1e-4);
    EXPECT_EQ(l_instances.Items.size(), m_pView->GitFile->Items.size());
    EXPECT_EQ(l_instances.Doors.size(), m_pView->GitFile->Doors.size());
}

TEST_F(AreaOpenSave, AFailedWriteKeepsTheOldFilesAndTheModifiedMark)
{
    const std::string l_sAre = ReadFile(YardFile("are"));
    const std::string l_sGit = ReadFile(YardFile("git"));
    ASSERT_FALSE(l_sAre.empty());
    ASSERT_FALSE(l_sGit.empty());
    m_pView->Area->Tag = CTavString("never_saved");
    m_pView->SetModified(true);
    // First the .ARE fails, then (the limit above its size) only the instance file.
    struct {
        const char* m_pWhat;
        // The number of bytes after which writing fails. Zero is a marker meaning that the limit
        // is worked out in the loop.
        uint64_t m_nAfter;
        const char* m_pReference;
    } const kCases[] = {{"are", 16, "#8129"}, {"git", 0, "#67368"}};
    for (const auto& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pWhat);
        uint64_t l_nAfter = r_case.m_nAfter;
        if (l_nAfter == 0) {
            // A limit above the length of the .ARE the editor writes fails only the longer
            // instance file.
            const fs::path l_scratch = fs::temp_directory_path() / "av_scratch.are";
            // A trial save measures the .ARE with its present tag, whose length may differ from
            // that of the old file.
            ASSERT_EQ(m_pView->Area->SaveARE(CTavString(l_scratch.string().c_str())), 1);
            const uint64_t l_nWritten = fs::file_size(l_scratch);
            fs::remove(l_scratch);
            // With an .ARE of 1000 bytes the limit is 1016 and the instance file must exceed 1064.
            // The .ARE then fits with 16 to spare, and the instance file overruns by more than 48.
            ASSERT_GT(l_sGit.size(), l_nWritten + 64) << "the yard's instance file is the longer one";
            l_nAfter = l_nWritten + 16;
        }
        // Drops the messages of the previous round, so the last text belongs to this save.
        m_prompter.Clear();
        {
            // The forced failure ends with this block, so the checks after it run with normal
            // writing.
            const qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kWrite, l_nAfter);
            EXPECT_EQ(m_pView->SaveFile(), 0);
        }
        EXPECT_TRUE(m_pView->IsModified());
        ASSERT_FALSE(m_prompter.Texts().isEmpty());
        EXPECT_TRUE(m_prompter.Texts().back().startsWith(QString::fromLatin1(r_case.m_pReference)))
            << m_prompter.Texts().back().toStdString();
        EXPECT_TRUE(m_prompter.Texts().back().contains(QStringLiteral("temp0")));
        // This holds in the second case too, where the .ARE could be written in full: no old file
        // may be replaced unless the whole set succeeds.
        EXPECT_EQ(ReadFile(YardFile("are")), l_sAre);
        EXPECT_EQ(ReadFile(YardFile("git")), l_sGit);
        EXPECT_FALSE(fs::exists(YardFile("gic"))) << "no new comment file beside the old ones";
    }
}

TEST_F(AreaOpenSave, ClosingAModifiedAreaAsksThenSaves)
{
    m_pView->Area->Tag = CTavString("closed_saved");
    m_pView->SetModified(true);
    m_prompter.Answer(qdv::forms::Answer::kCancel);
    EXPECT_FALSE(m_pFrame->CloseArea(true)) << "Cancel keeps the view";
    ASSERT_EQ(m_pFrame->AreaView, m_pView);
    EXPECT_EQ(m_prompter.Texts().back(), QStringLiteral("#67396"));
    // No further answer is queued. The tag read back below shows that closing with false still
    // saved the modified area.
    EXPECT_TRUE(m_pFrame->CloseArea(false));
    // The view is gone once the area is closed, so the pointer to it is dropped.
    m_pView = nullptr;
    EXPECT_EQ(m_pFrame->AreaView, nullptr);
    TArea l_area(nullptr, 2, 2, nullptr);
    l_area.LoadARE(CResRef("demo_yard"), true);
    EXPECT_EQ(l_area.Tag, CTavString("closed_saved"));
}

TEST_F(AreaOpenSave, AMissingAreaFileDoesNotOpen)
{
    // The open area would open again without reading its file.
    ASSERT_TRUE(m_pFrame->CloseArea(false));
    m_pView = nullptr;
    fs::rename(YardFile("are"), YardFile("are.moved"));
    EXPECT_EQ(OpenArea("demo_yard"), nullptr);
    EXPECT_EQ(m_pFrame->AreaView, nullptr);
    ASSERT_FALSE(m_prompter.Texts().isEmpty());
    EXPECT_TRUE(m_prompter.Texts().back().contains(QStringLiteral("demo_yard.are")));
    // Puts the file back, so that the yard is complete again for whatever runs next.
    fs::rename(YardFile("are.moved"), YardFile("are"));
}

TEST_F(AreaOpenSave, AnInstanceFileThatDoesNotParseIsReportedAndNotOpened)
{
    const std::string l_sGit = ReadFile(YardFile("git"));
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the area is opened. Closing the unmodified area afterwards does not write over it.
    std::ofstream(YardFile("git"), std::ios::binary) << "GIT V3.2 and nothing a reader can take";
    m_prompter.Clear();
    ASSERT_TRUE(m_pFrame->CloseArea(false));
    m_pView = nullptr;
    EXPECT_EQ(OpenArea("demo_yard"), nullptr);
    EXPECT_EQ(m_pFrame->AreaView, nullptr);
    ASSERT_FALSE(m_prompter.Texts().isEmpty());
    EXPECT_TRUE(m_prompter.Texts().back().contains(QStringLiteral("demo_yard.git"))) << m_prompter.Texts().back().toStdString();
    std::ofstream(YardFile("git"), std::ios::binary) << l_sGit;
}

TEST_F(AreaOpenSave, AnEmptyResourceNameTakesTheFileName)
{
    // The area is saved without a name of its own, so opening it later must take the name from the
    // file.
    m_pView->Area->ResRef = CResRef();
    m_pView->Area->SaveARE(CTavString((YardFile("are").parent_path() / "Yard_Copy_With_A_Long_Name.are").string().c_str()));
    // A name of more than 16 characters is no area of the work folder.
    EXPECT_EQ(m_pFrame->OpenArea(CResRef("Yard_Copy_With_A_Long_Name")), false);
    m_pView = nullptr;
    m_pFrame->CloseAreaView();
    fs::rename(YardFile("are").parent_path() / "Yard_Copy_With_A_Long_Name.are",
               YardFile("are").parent_path() / "Yard_Copy.are");
    // The instance file is copied under the same base name, so that the renamed area has one to
    // load.
    fs::copy_file(YardFile("git"), YardFile("are").parent_path() / "yard_copy.git");
    // These files were placed by plain file calls, so the resource manager must read the folder
    // again before it can find them.
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    ASSERT_NE(OpenArea("Yard_Copy"), nullptr);
    // The name is stored in lower case, although the file and the request were spelt Yard_Copy.
    EXPECT_STREQ(m_pView->Area->ResRef.GetTextStatic(), "yard_copy");
}

using AreaVerify = YardView;

TEST_F(AreaVerify, GroundChecksByKindAndHeight)
{
    TGITFile& r_git = *m_pView->GitFile;
    TIFO& r_info = *m_pFrame->Module->Info;
    // The start location is checked only in the area it belongs to, so the checks below would
    // prove nothing if the entry area were another one.
    ASSERT_TRUE(r_info.EntryArea.IsEqual(CResRef("demo_yard")));
    // The demo yard as shipped passes.
    m_prompter.Clear();
    EXPECT_TRUE(m_pView->VerifyArea(true));
    EXPECT_TRUE(m_pView->OffWalkCreatures.empty());

    // A start location 200 above the floor still passes (its ray reaches 500 below).
    r_info.EntryX = 5.0f;
    r_info.EntryY = 5.0f;
    r_info.EntryZ = 200.0f;
    // From z = 200 the ray runs down to -300 and crosses the floor at 0.
    EXPECT_TRUE(m_pView->CheckStartLocation());

    // A creature 200 above fails (its ray reaches 100 below): 67375 when saving, 67376 from Verify
    // Area, and the object list opens.
    r_info.EntryZ = 0.0f;
    TQDCreatureInstance* l_pCreature = r_git.Creatures.front().get();
    const Vector l_vCreature = l_pCreature->m_vPosition;
    // From z = 200 the ray ends at 100, well above the floor, so the creature counts as off the
    // ground.
    l_pCreature->SetPosition(5.0f, 5.0f, 200.0f);
    struct {
        // Chooses the wording: true is the Verify Area command, false the check made when saving.
        // The 1 after the reference number is the count of creatures.
        bool m_bList;
        const char* m_pText;
    } const kCreatureCases[] = {{false, "#67375 1"}, {true, "#67376 1"}};
    for (const auto& r_case : kCreatureCases) {
        m_prompter.Clear();
        EXPECT_FALSE(m_pView->VerifyArea(r_case.m_bList));
        ASSERT_FALSE(m_prompter.Texts().isEmpty());
        EXPECT_TRUE(m_prompter.Texts().front().startsWith(QString::fromLatin1(r_case.m_pText)))
            << m_prompter.Texts().front().toStdString();
        ASSERT_NE(m_pView->ObjectListForm, nullptr);
        EXPECT_TRUE(m_pView->ObjectListForm->isVisible());
        // Picking the creature in the list centres the view on it.
        m_pView->ObjectListForm->OnSelect(TObjectListEntry{CTavString("Creatures"), CTavString(), 0});
        EXPECT_NEAR(m_pView->CameraTarget.x, 5.0f, 1e-3);
        EXPECT_NEAR(m_pView->CameraTarget.y, 5.0f, 1e-3);
        // Hidden again, so that the next round proves the list is opened anew.
        m_pView->ObjectListForm->hide();
    }
    m_prompter.Clear();
    m_pView->SetModified(true);
    EXPECT_EQ(m_pView->SaveFile(), 0) << "a creature off the ground stops the save";
    // Back on the ground, so that the creature no longer stops the save and the item is tested
    // alone.
    l_pCreature->SetPosition(l_vCreature.x, l_vCreature.y, l_vCreature.z);

    // An item off the ground alone: 67378, then 67387; no list; the save goes on.
    ASSERT_FALSE(r_git.Items.empty());
    TQDItemInstance* l_pItem = r_git.Items.front().get();
    l_pItem->SetPosition(5.0f, 5.0f, 200.0f);
    // Removed, so that a form found after the save could only have been opened by it.
    m_pView->ObjectListForm.reset();
    m_prompter.Clear();
    EXPECT_EQ(m_pView->SaveFile(), 1);
    EXPECT_EQ(m_pView->ObjectListForm, nullptr);
    const QString l_sLog = m_pFrame->mMessages->toPlainText();
    // The log keeps earlier messages, so the last match is used, and the following search starts
    // there to prove that 67387 comes after 67378.
    const int l_nWarning = l_sLog.lastIndexOf(QStringLiteral("#67378 1"));
    EXPECT_GE(l_nWarning, 0) << l_sLog.toStdString();
    EXPECT_GT(l_sLog.indexOf(QStringLiteral("#67387"), l_nWarning), l_nWarning);
}

TEST_F(AreaVerify, ATriggerNeedsOneVertexOnTheGround)
{
    TGITFile& r_git = *m_pView->GitFile;
    auto l_pTrigger = std::make_unique<TQDTriggerInstance>();
    l_pTrigger->SetPosition(5.0f, 5.0f, 0.0f);
    // The points are offsets from the trigger's position (5, 5): the first lands on the floor at
    // (5, 5), the others at (-95, 5) and (-95, -95), outside the yard. One point on the ground is
    // enough.
    l_pTrigger->m_lPoints = {Vector{0.0f, 0.0f, 0.0f}, Vector{-100.0f, 0.0f, 0.0f}, Vector{-100.0f, -100.0f, 0.0f}};
    // The instance list takes over the trigger and l_pTrigger is empty afterwards, so later
    // changes go through back().
    r_git.Triggers.push_back(std::move(l_pTrigger));
    EXPECT_TRUE(m_pView->CheckWalkable(false));
    EXPECT_TRUE(m_pView->OffWalkObjects.empty());
    // The first point now lands at (-95, -45), which leaves no vertex on the ground.
    r_git.Triggers.back()->m_lPoints.front() = Vector{-100.0f, -50.0f, 0.0f};
    // The check still returns true: a trigger off the ground is recorded in OffWalkObjects but
    // does not fail the area as a creature does.
    EXPECT_TRUE(m_pView->CheckWalkable(false));
    EXPECT_EQ(m_pView->OffWalkObjects.size(), 1u);
}

TEST_F(AreaVerify, AStartLocationOnThePillarIsRemoved)
{
    TIFO& r_info = *m_pFrame->Module->Info;
    // The middle of the pillar, with z = 3 at its top: there is a surface under the start, but not
    // one that can be walked on.
    r_info.EntryX = 15.0f;
    r_info.EntryY = 15.0f;
    r_info.EntryZ = 3.0f;
    m_pView->SetModified(true);
    EXPECT_EQ(m_pView->SaveFile(), 0);
    ASSERT_FALSE(m_prompter.Texts().isEmpty());
    EXPECT_EQ(m_prompter.Texts().back(), QStringLiteral("#67379"));
    // A rejected start is cleared as a whole, with the area name emptied, the coordinates set to
    // zero and the marker removed.
    EXPECT_TRUE(r_info.EntryArea.IsEmpty());
    EXPECT_EQ(r_info.EntryX, 0.0f);
    EXPECT_EQ(r_info.EntryY, 0.0f);
    EXPECT_EQ(r_info.EntryZ, 0.0f);
    EXPECT_EQ(m_pFrame->StartPosition, nullptr);
    // The save returned 0, so the changes are still pending.
    EXPECT_TRUE(m_pView->IsModified());
}

TEST_F(AreaVerify, AnotherAreaLeavesTheStartLocationAlone)
{
    ASSERT_NE(OpenArea("demo_cellar"), nullptr);
    TIFO& r_info = *m_pFrame->Module->Info;
    // A copy and not a reference, so the comparison below is with the name as it was before the
    // check.
    const CResRef l_cEntry = r_info.EntryArea;
    // The start belongs to the yard while the cellar is open, so even an odd height must neither
    // fail the check nor clear the entry.
    r_info.EntryZ = 500.0f;
    EXPECT_TRUE(m_pView->CheckStartLocation());
    EXPECT_TRUE(r_info.EntryArea.IsEqual(l_cEntry));
}



// The item generator editor offers the module's existing item blueprints (and the standard ones):
// the demo's gem, taken from the tree, joins the generator's list.
using ItemGeneratorOverTheDemo = YardView;

TEST_F(ItemGeneratorOverTheDemo, OffersTheExistingItemBlueprints)
{
    TdlgItemGeneratorEdit l_dialog(m_pFrame.get(), false);
    ASSERT_TRUE(l_dialog.SetResRef(CResRef("newloot"), true));
    // Called directly because the dialog is not put on screen; the tree is read straight after it.
    l_dialog.FormShow();
    QTreeWidgetItem* l_pGem = nullptr;
    QStringList l_offered;
    // The iterator visits nested entries as well as top-level ones, so the gem is found whatever
    // branch it is in.
    for (QTreeWidgetItemIterator l_it(l_dialog.tvItems); *l_it != nullptr; ++l_it) {
        l_offered << (*l_it)->text(0);
        if ((*l_it)->text(0) == QStringLiteral("Green Gem")) {
            l_pGem = *l_it;
        }
    }
    ASSERT_NE(l_pGem, nullptr) << "offered: " << l_offered.join(", ").toStdString();
    EXPECT_TRUE(l_offered.contains(QStringLiteral("Short Sword"))) << "the standard items are not offered";
    // The two drag calls receive only the tree, so the entry to be dropped has to be its current
    // item beforehand.
    l_dialog.tvItems->setCurrentItem(l_pGem);
    ASSERT_TRUE(l_dialog.dgContentsDragOver(l_dialog.tvItems));
    l_dialog.dgContentsDragDrop(l_dialog.tvItems);
    ASSERT_EQ(l_dialog.Items().size(), 1u);
    // The tree shows the display name Green Gem, while the generator's list stores the blueprint's
    // resource name.
    EXPECT_STREQ(l_dialog.Items().front().GetResRefStr().CStr(), "demo_gem");
}

}  // namespace areaviewdemo_test
