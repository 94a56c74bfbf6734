// The world pick on a real scene: creatures with box models one above the other under a camera
// that looks straight down, the two rankings, the trigger look-through, the step limit and the right
// clicks that open the menu of what lies under the pointer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientwindowproc.h"
#include "clientgui/panelinventory.h"
#include "clienthud/qdguiingame.h"
#include "clientcontrol/guitargetpicker.h"
#include "clientcontrol/itemradialpopup.h"
#include "clientcontrol/qdcmousecursor.h"
#include "clientcontrol/qdcselectionbox.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdctrigger.h"
#include "controlfixture.h"
#include "gamegeometry/qdwalkmesh.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "lumarin/camera.h"
#include "lumarin/parttrigger.h"
#include "platform/windowpump.h"
#include "tavbase/twoda.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/tilegridarea.h"

namespace qdv::test {
namespace {

// Builds the text form of a model with a root node named after the model and one mesh below it: a
// square from -1 to 1 in x and y at height 1, made of two triangles that face up toward the
// camera. An object placed at height 4 is therefore met by the ray at 5.
std::string FlatBoxModel(const std::string& a_sName)
{
    return "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode trimesh body\n parent " + a_sName +
           "\n verts 4\n  -1 -1 1\n  1 -1 1\n  1 1 1\n  -1 1 1\n faces 2\n  0 1 2 1 0 0 0 0\n"
           "  0 2 3 1 0 0 0 0\nendnode\nendmodelgeom " +
           a_sName + "\ndonemodel " + a_sName + "\n";
}

// Surface rows for the walk test of the ground: only rows 1 and 3 have Walk set. The text is
// loaded with sizeof minus one, which leaves out the terminating zero.
constexpr char kPickSurfaces[] =
    "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n3 Grass 1 0\n";
// Tiles along each side, so the area has four in all.
constexpr int kPickTiles = 2;

// Sets up a module, an area with a floor and a camera at (5, 5, 50), with the mouse in the middle
// of an 800 by 600 view, so the pick ray runs down through x = 5, y = 5. Tests place things at
// that spot at different heights and the higher one is met first. The fixture owns what it adds
// and gives it up before the module with its scene is deleted.
class WorldPickTest : public ControlTest {
protected:
    // Creature ids count up from here and trigger ids from 90 above, so a test may add up to 90
    // creatures before the two meet; the longest column below has 60. The derived fixtures put an
    // item at 50, a door at 70 and listed creatures from 200.
    static constexpr uint32_t kFirst = 0x80000100u;

    void SetUp() override
    {
        ControlTest::SetUp();
        m_surfaces.Load2DArrayFromText(kPickSurfaces, sizeof(kPickSurfaces) - 1);
        // The walk mesh class gets a pointer to a member of this fixture, which is why TearDown
        // has to take it back before the table dies.
        CQDWalkMesh::SetSurfaceMaterialTable(&m_surfaces);
        m_pRecords = std::make_unique<GeneratedTileRecords>();
        ASSERT_TRUE(m_install.WriteFile("qdc_pickbox.mdl", FlatBoxModel("qdc_pickbox")));
        m_pModule = App().CreateModule();
        auto* l_pArea = new CQDCArea();
        l_pArea->m_bHasScene = 1;
        m_pModule->SetCurrentArea(l_pArea);
        m_pArea = m_pModule->GetCurrentArea();
        // Walk messages name the area by this id, and the tests compare it with kArea.
        m_pArea->m_idSelf = kArea;
        // Two by two floor tiles from (-10, -10): the ground the walks are tested on.
        m_pArea->m_nWidth = kPickTiles;
        m_pArea->m_nHeight = kPickTiles;
        m_pArea->m_pTiles = new CQDCTile[kPickTiles * kPickTiles];
        for (int32_t l_nIndex = 0; l_nIndex < kPickTiles * kPickTiles; ++l_nIndex) {
            // The index runs along x first: 0 to 3 give the tiles (0, 0), (1, 0), (0, 1) and (1,
            // 1).
            CQDCTile* l_pTile = m_pArea->GetTile(l_nIndex % kPickTiles, l_nIndex / kPickTiles);
            l_pTile->SetTileId(kGeneratedFloor);
            l_pTile->SetGridPosition(l_nIndex % kPickTiles, l_nIndex / kPickTiles, 0, 1.0f);
            l_pTile->SetTileRecord(m_pRecords->Get(kGeneratedFloor));
        }
        // The scene's partition holds the triggers' ground parts, as a loaded area's does.
        m_pArea->GetMainScene()->BuildPartition(kPickTiles, kPickTiles, 0, 0, 10.0f);
        ASSERT_NE(m_pModule->CreateCamera(), 0);
        Camera* l_pCamera = m_pModule->GetEngineCamera();
        l_pCamera->SetScene(m_pArea->GetMainScene());
        l_pCamera->SetViewport(0, 0, 800, 600);
        l_pCamera->SetPosition(5.0f, 5.0f, 50.0f);
        // Half of 800 and half of 600, the pixel straight below the camera.
        In().m_nMouseX = 400;
        In().m_nMouseY = 300;
    }
    void TearDown() override
    {
        // Triggers and creatures go first, while the area and scene they were added to still
        // exist. The module follows, and the surface table is withdrawn last because the walk mesh
        // class would otherwise keep a pointer into this fixture.
        m_triggers.clear();
        m_creatures.clear();
        delete In().m_pModule;
        In().m_pModule = nullptr;
        CQDWalkMesh::SetSurfaceMaterialTable(nullptr);
        ControlTest::TearDown();
    }
    // A creature whose box lies at height a_fZ + 1 under the middle of the view.
    CQDCCreature* AddCreature(uint8_t a_nReaction, float a_fZ)
    {
        // The id comes from the number of creatures added so far, so it must be taken before the
        // push_back below.
        auto l_pCreature = std::make_unique<CQDCCreature>(kFirst + static_cast<uint32_t>(m_creatures.size()));
        EXPECT_EQ(App().AddClientObject(l_pCreature.get()), 0);
        EXPECT_NE(l_pCreature->LoadModel(CResRef("qdc_pickbox"), CQDCAnimBase::kBodyPart), 0);
        l_pCreature->AddToScene(m_pArea);
        l_pCreature->SetPosition(Vector{5.0f, 5.0f, a_fZ});
        l_pCreature->m_nReactionByte = a_nReaction;
        m_creatures.push_back(std::move(l_pCreature));
        // The vector holds pointers, so the returned creature stays where it is when the vector
        // grows for later ones.
        return m_creatures.back().get();
    }
    // A square trigger at height 5 over the middle of the view.
    CQDCTrigger* AddSquareTrigger(int32_t a_bTrap, int32_t a_bTransition)
    {
        // Removing a trigger from the area does not shrink the vector, so a second trigger in the
        // same test still gets a fresh id.
        auto l_pTrigger = std::make_unique<CQDCTrigger>(kFirst + 90 + static_cast<uint32_t>(m_triggers.size()));
        EXPECT_EQ(App().AddClientObject(l_pTrigger.get()), 0);
        l_pTrigger->SetPointCount(4);
        // GetPoints gives a read-only view; the cast lets the corners be written in place.
        // SetPointCount has to come before this to make the four places, and AddToArea comes after
        // the corners and flags are set, so it sees the finished trigger.
        Vector* l_pPoints = const_cast<Vector*>(l_pTrigger->GetPoints());
        l_pPoints[0] = Vector{2.0f, 2.0f, 5.0f};
        l_pPoints[1] = Vector{8.0f, 2.0f, 5.0f};
        l_pPoints[2] = Vector{8.0f, 8.0f, 5.0f};
        l_pPoints[3] = Vector{2.0f, 8.0f, 5.0f};
        l_pTrigger->m_bTrap = a_bTrap;
        l_pTrigger->m_bTransition = a_bTransition;
        l_pTrigger->AddToArea(m_pArea, a_bTrap != 0 ? CQDCTrigger::kHostileTrap : CQDCTrigger::kNoTrap);
        m_triggers.push_back(std::move(l_pTrigger));
        return m_triggers.back().get();
    }
    // Runs one of the two rankings at the current mouse position and returns the object found, or
    // null when the ray finds none. The kind of hit is handed out only to callers that pass a
    // pointer for it.
    CQDCObject* Pick(bool a_bTarget, int* r_pKind = nullptr)
    {
        CQDCObject* l_pObject = nullptr;
        Vector l_vHit{0.0f, 0.0f, 0.0f};
        int32_t l_bWalkable = 0;
        const int l_nKind = a_bTarget ? In().PickWorldForTarget(&l_pObject, &l_vHit, &l_bWalkable, 1)
                                      : In().PickWorld(&l_pObject, &l_vHit, &l_bWalkable, 1);
        if (r_pKind != nullptr) {
            *r_pKind = l_nKind;
        }
        return l_pObject;
    }

    C2DA m_surfaces;
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
    CQDCModule* m_pModule = nullptr;
    // Belongs to the module; read back from it after SetCurrentArea and never deleted here.
    CQDCArea* m_pArea = nullptr;
    std::vector<std::unique_ptr<CQDCCreature>> m_creatures;
    std::vector<std::unique_ptr<CQDCTrigger>> m_triggers;
};

TEST_F(WorldPickTest, AHostileBehindAFriendWinsTheOrdinaryPickTheFriendTheTargetPick)
{
    // The friend's box lies at height 5 and the hostile's at 1, so the ray from 50 meets the
    // friend first. The ordinary pick must go on past it to find the hostile, while the target
    // pick keeps the friend.
    CQDCCreature* l_pFriend = AddCreature(1, 4.0f);
    CQDCCreature* l_pHostile = AddCreature(2, 0.0f);
    int l_nKind = 0;
    EXPECT_EQ(Pick(false, &l_nKind), l_pHostile);
    EXPECT_EQ(l_nKind, CQDClientAppInternal::kPickObject);
    EXPECT_EQ(Pick(true), l_pFriend);
    // The count belongs to the latest pick, here the target pick: friend, hostile, and one more
    // step that meets nothing and ends the ray.
    EXPECT_EQ(In().m_nLastPickSteps, 3) << "two models, then the empty ray";
}

// The game master's examine and inspect keys name the first model under the mouse, not the ranked
// pick of a click.
TEST_F(WorldPickTest, TheMastersKeysNameWhatTheRayMeetsFirst)
{
    // The same stack as in the test above, where a click would choose the hostile; both keys must
    // name the friend on top instead.
    CQDCCreature* l_pFriend = AddCreature(1, 4.0f);
    AddCreature(2, 0.0f);
    App().SetCheatsEnabled(1);
    In().HandleInputAction(104, 1, 0);
    ASSERT_EQ(m_pMessage->Count(6, 21), 1u);
    EXPECT_EQ(RecordedMessageReader(m_pMessage->Sent(6, 21)[0]).ReadObjectId(), l_pFriend->m_idSelf);
    In().HandleInputAction(100, 1, 0);
    ASSERT_EQ(m_pMessage->Count(15, 7), 1u);
    // This message carries two ids, the player's first and the target's second, so the first must
    // be read to get to the one of interest.
    RecordedMessageReader l_reader(m_pMessage->Sent(15, 7)[0]);
    EXPECT_EQ(l_reader.ReadObjectId(), kPlayer);
    EXPECT_EQ(l_reader.ReadObjectId(), l_pFriend->m_idSelf);
    App().SetCheatsEnabled(0);
}

TEST_F(WorldPickTest, TheOwnCreatureComesBeforeAHostileOnlyWhenTargeting)
{
    CQDCCreature* l_pHostile = AddCreature(2, 0.0f);
    m_pCreature->LoadModel(CResRef("qdc_pickbox"), CQDCAnimBase::kBodyPart);
    m_pCreature->AddToScene(m_pArea);
    // The own creature's box ends up at height 5, above the hostile's at 1, so it is the first
    // thing the ray meets in both picks.
    m_pCreature->SetPosition(Vector{5.0f, 5.0f, 4.0f});
    // The reputation byte does not matter for the own creature.
    m_pCreature->m_nReactionByte = 2;
    // With byte 2 the nearer own creature would win here if it were ranked by its reaction.
    // Getting the other one shows that it is recognised as the player's own before the byte
    // counts.
    EXPECT_EQ(Pick(false), l_pHostile);
    EXPECT_EQ(Pick(true), m_pCreature);
}

TEST_F(WorldPickTest, APlainTriggerIsLookedThrough)
{
    CQDCCreature* l_pHostile = AddCreature(2, 0.0f);
    // Built by hand instead of with AddSquareTrigger, so the trap and transition flags keep the
    // values the constructor gives them. The trigger lies at height 5 and the hostile's box at 1,
    // so the ray has to pass the trigger to find the creature.
    auto l_pTrigger = std::make_unique<CQDCTrigger>(kFirst + 90);
    ASSERT_EQ(App().AddClientObject(l_pTrigger.get()), 0);
    l_pTrigger->SetPointCount(4);
    Vector* l_pPoints = const_cast<Vector*>(l_pTrigger->GetPoints());
    l_pPoints[0] = Vector{2.0f, 2.0f, 5.0f};
    l_pPoints[1] = Vector{8.0f, 2.0f, 5.0f};
    l_pPoints[2] = Vector{8.0f, 8.0f, 5.0f};
    l_pPoints[3] = Vector{2.0f, 8.0f, 5.0f};
    l_pTrigger->AddToArea(m_pArea, CQDCTrigger::kNoTrap);
    m_triggers.push_back(std::move(l_pTrigger));
    EXPECT_EQ(Pick(false), l_pHostile);
}

TEST_F(WorldPickTest, TheRayStopsAfterFiftyStepsAndNothingFoundIsNoPick)
{
    std::vector<CQDCCreature*> l_column;
    for (int i = 0; i < 60; ++i) {
        // Positions run from 40 down to 25.25 in steps of 0.25, which puts the boxes between 41
        // and 26.25, below the camera at 50. The first one added is the highest and so the
        // nearest. Sixty of them are ten more than the step limit.
        l_column.push_back(AddCreature(0, 60.0f - static_cast<float>(i) * 0.25f - 20.0f));
        In().AddPickObject(l_column.back()->m_idSelf);
    }
    // The pick list offers its creatures to picking (the server's living creatures join it): the
    // nearest is the one under the pointer.
    int l_nKind = -1;
    EXPECT_EQ(Pick(false, &l_nKind), l_column.front());
    EXPECT_EQ(l_nKind, CQDClientAppInternal::kPickObject);
    // Without the list these creatures with reaction byte 0 no longer settle the pick, so the ray
    // passes one after the other. It would need 60 steps to get through the column and gives up at
    // 50.
    In().ClearPickObjects();
    // Every model is met one after the other until the limit.
    Pick(false, &l_nKind);
    EXPECT_EQ(In().m_nLastPickSteps, 50);
}

TEST_F(WorldPickTest, ClickingAHostileAttacksOnceAndDoesNotWalk)
{
    AddCreature(2, 0.0f);
    In().OnSelectPress(0);
    EXPECT_EQ(m_pMessage->Count(6, 2), 1u);
    EXPECT_EQ(m_pMessage->Count(6, 1), 0u);
    // A press that ends in an attack does not stay held, so keeping the button down does not
    // repeat the order or turn into a walk.
    EXPECT_EQ(In().m_bSelectHeld, 0);
}

TEST_F(WorldPickTest, ClickingTheOwnCreatureWalksToItsOwnPosition)
{
    m_pCreature->LoadModel(CResRef("qdc_pickbox"), CQDCAnimBase::kBodyPart);
    m_pCreature->AddToScene(m_pArea);
    m_pCreature->SetPosition(Vector{5.0f, 5.0f, 0.0f});
    // The path position is made equal to the placed position, so the walk target is (5, 5)
    // whichever of the two is read.
    m_pCreature->m_vPathPosition = m_pCreature->m_vPosition;
    In().OnSelectPress(0);
    // The own creature is neither attacked nor talked to: ClickCreature refuses it, and the press
    // goes on to become a walk.
    EXPECT_EQ(m_pMessage->Count(6, 2) + m_pMessage->Count(6, 8), 0u);
    ASSERT_EQ(m_pMessage->Count(6, 1), 1u);
    RecordedMessageReader l_reader(m_pMessage->Sent(6, 1)[0]);
    EXPECT_EQ(l_reader.ReadObjectId(), kArea);
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), 5.0f);
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), 5.0f);
    EXPECT_EQ(In().m_bSelectHeld, 1) << "an accepted walk holds the button for its repeat";
}

// The targeting feedback option decides whether a walk shows its marker: off never, "on pause"
// only while time stands still, always leaves it as the pick gave it.
TEST_F(WorldPickTest, TheTargetingFeedbackOptionDecidesTheWalkMarker)
{
    m_pCreature->LoadModel(CResRef("qdc_pickbox"), CQDCAnimBase::kBodyPart);
    m_pCreature->AddToScene(m_pArea);
    m_pCreature->SetPosition(Vector{5.0f, 5.0f, 0.0f});
    m_pCreature->m_vPathPosition = m_pCreature->m_vPosition;
    // One row per press: the option's value, the pause flags and the marker wish expected from
    // them.
    struct Case {
        uint8_t mode;
        uint8_t pauseFlags;
        int32_t marker;
    } const l_cases[] = {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 1}, {2, 0, 1}, {7, 0, 1}};
    for (const Case& r_case : l_cases) {
        In().m_pOptions->m_nTargetingFeedbackMode = r_case.mode;
        In().m_nPauseFlags = r_case.pauseFlags;
        // Neither 0 nor 1, so a press that never reached the decision would fail the comparison
        // instead of passing on the value left by the previous row.
        In().m_bWalkMarkerWanted = -1;
        m_pMessage->Clear();
        In().OnSelectPress(0);
        // Lets go of the button before the next row, so each row begins with a new press and not
        // with the repeat of a held one.
        In().OnSelectRelease();
        // A second order to the same spot within the second is throttled; the marker wish is
        // taken before that.
        EXPECT_EQ(In().m_bWalkMarkerWanted, r_case.marker) << int(r_case.mode) << "/" << int(r_case.pauseFlags);
    }
    In().m_nPauseFlags = 0;
    In().m_pOptions->m_nTargetingFeedbackMode = 2;
}

// The same click as SDL's own events: the motion and the press pass the window layer, the window
// procedure and the input devices, and the frame's input step hands them on as actions 2, 3 and 0.
TEST_F(WorldPickTest, SdlPointerEventsEndInTheSameOrderAsTheDirectCall)
{
    // Neither driver needs a real display. The dummy driver is the fallback for SDL builds or
    // machines on which the offscreen one cannot start.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    // Starting the video subsystem can queue events of its own; they are dropped so that only the
    // two pushed below are handled.
    qdv::window::FlushEvents();
    GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
    // The height given here is the one the pointer's y is turned over with.
    GetClientProgram().m_pGuiMan->OnScreenResize(800, 600);
    Input().SetActive(1);
    Input().SetMouseMode(0);
    // The number after each name is the action it is reported as: 0 for the button, 2 and 3 for
    // the two mouse axes.
    Input().AddControl(CTavString("Left Mouse Button"), 0, 0, 1, 0, 1, 0);
    Input().AddControl(CTavString("Mouse X"), 2, 1, 1, 0, 1, 3);
    Input().AddControl(CTavString("Mouse Y"), 3, 1, 1, 0, 1, 4);
    // The pointer starts away from the creature, so the attack can only come about if the motion
    // event moves it there.
    In().m_nMouseX = 0;
    In().m_nMouseY = 0;
    AddCreature(2, 0.0f);

    // The motion is queued before the press, because the press acts on what lies under the pointer
    // at that time.
    SDL_Event l_motion{};
    l_motion.type = SDL_MOUSEMOTION;
    l_motion.motion.x = 400;
    l_motion.motion.y = 300;
    ASSERT_EQ(SDL_PushEvent(&l_motion), 1);
    SDL_Event l_press{};
    l_press.type = SDL_MOUSEBUTTONDOWN;
    l_press.button.button = SDL_BUTTON_LEFT;
    l_press.button.state = SDL_PRESSED;
    l_press.button.clicks = 1;
    l_press.button.x = 400;
    l_press.button.y = 300;
    ASSERT_EQ(SDL_PushEvent(&l_press), 1);
    qdv::window::Event l_event;
    // Both events are passed on before the single input step, which therefore sees the movement
    // and the press in one frame.
    while (qdv::window::PollEvent(l_event)) {
        DispatchWindowEvent(l_event);
    }
    In().ProcessInput();
    EXPECT_EQ(In().m_nMouseX, 400);
    // SDL counts y from the top, the game from the bottom: 600 - 1 - 300 = 299.
    EXPECT_EQ(In().m_nMouseY, 299) << "y counts from the bottom";
    EXPECT_EQ(m_pMessage->Count(6, 2), 1u);
    EXPECT_EQ(m_pMessage->Count(6, 1), 0u);

    // The queue is emptied and the GUI manager released while the video subsystem still runs; it
    // is shut down last, to match the start above.
    qdv::window::FlushEvents();
    GetClientProgram().m_pGuiMan.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A screen vector with y pointing up and the arrow it must give. Arrows number sixteen sectors of
// 22.5 degrees clockwise from the right: 0 right, 4 down, 8 left, 12 up, so up and right at 45
// degrees is 14.
struct ArrowCase {
    const char* name;
    float x;
    float y;
    int32_t arrow;
};

// GoogleTest finds this by the argument's type and prints the case name in place of the raw bytes
// of the struct.
void PrintTo(const ArrowCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class DirectionArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(DirectionArrows, TheScreenVectorPicksTheSector)
{
    EXPECT_EQ(CQDClientAppInternal::DirectionArrow(GetParam().x, GetParam().y), GetParam().arrow);
}

INSTANTIATE_TEST_SUITE_P(Vectors, DirectionArrows,
                         ::testing::Values(ArrowCase{"Right", 1.0f, 0.0f, 0}, ArrowCase{"UpRight", 1.0f, 1.0f, 14},
                                           ArrowCase{"Up", 0.0f, 1.0f, 12}, ArrowCase{"Left", -1.0f, 0.0f, 8},
                                           ArrowCase{"Down", 0.0f, -1.0f, 4},
                                           ArrowCase{"JustBelowRight", 1.0f, -0.01f, 0},
                                           ArrowCase{"JustAboveLeft", -1.0f, 0.2f, 9}),
                         [](const ::testing::TestParamInfo<ArrowCase>& a_info) { return a_info.param.name; });

// ---- Triggers that stop the ray ----

struct StoppingTriggerCase {
    const char* name;
    int32_t m_bTrap;
    int32_t m_bTransition;
    // The game master's task bar shows every trigger.
    int32_t m_bDisplayOn;
    int32_t m_bDungeonMaster;
    // True when the pick must return the trigger itself, false when it must go on to the hostile
    // below.
    bool m_bStops;
};

void PrintTo(const StoppingTriggerCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.name; }

// Takes the parameter through WithParamInterface, since TestWithParam would bring in a second Test
// base beside the one of WorldPickTest.
class StoppingTrigger : public WorldPickTest, public ::testing::WithParamInterface<StoppingTriggerCase> {
protected:
    void TearDown() override
    {
        // The display flag and the game master flag live outside the fixture, so they are put back
        // here, where a failed check in the test cannot skip it.
        App().SetTriggerDisplayOn(0);
        g_pAppManager->m_bDungeonMasterClient = 0;
        WorldPickTest::TearDown();
    }
};

TEST_P(StoppingTrigger, ATrapATransitionOrTheMastersDisplayStopsTheRayAtTheTrigger)
{
    const StoppingTriggerCase& r_case = GetParam();
    CQDCCreature* l_pHostile = AddCreature(2, 0.0f);
    // The trigger lies at height 5 over the hostile's box at 1. Ranking plays no part when the ray
    // stops: the hostile loses because it is never reached.
    CQDCTrigger* l_pRaw = AddSquareTrigger(r_case.m_bTrap, r_case.m_bTransition);
    App().SetTriggerDisplayOn(r_case.m_bDisplayOn);
    g_pAppManager->m_bDungeonMasterClient = r_case.m_bDungeonMaster;

    int l_nKind = 0;
    CQDCObject* l_pPicked = Pick(false, &l_nKind);
    if (r_case.m_bStops) {
        EXPECT_EQ(l_pPicked, l_pRaw);
        // A trigger that stops the ray counts as a surface hit, even though the object pointer is
        // filled. Callers cannot tell from the pointer alone that an object was picked.
        EXPECT_EQ(l_nKind, CQDClientAppInternal::kPickSurface);
    } else {
        EXPECT_EQ(l_pPicked, l_pHostile);
        EXPECT_EQ(l_nKind, CQDClientAppInternal::kPickObject);
    }
}

// The last three rows show that a plain trigger needs both flags to stop the ray: the display
// switched on and the client being a game master's. Either one alone leaves it transparent.
INSTANTIATE_TEST_SUITE_P(
    Triggers, StoppingTrigger,
    ::testing::Values(StoppingTriggerCase{"Trap", 1, 0, 0, 0, true},
                      StoppingTriggerCase{"Transition", 0, 1, 0, 0, true},
                      StoppingTriggerCase{"PlainShownToTheMaster", 0, 0, 1, 1, true},
                      StoppingTriggerCase{"PlainWithTheDisplayOffForTheMaster", 0, 0, 0, 1, false},
                      StoppingTriggerCase{"PlainWithTheDisplayFlagOfAPlayer", 0, 0, 1, 0, false}),
    [](const ::testing::TestParamInfo<StoppingTriggerCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(WorldPickTest, ATransitionUnderTheMouseShowsItsCursorAndStaysLitATrapShowsTheWalkCursor)
{
    GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
    auto l_pCursor = std::make_unique<CQDCMouseCursor>();
    In().m_pMouseCursor = l_pCursor.get();
    CQDCTrigger* l_pTransition = AddSquareTrigger(0, 1);
    // An arbitrary cursor set on the trigger, so finding it on the pointer shows that it was taken
    // from there.
    l_pTransition->m_nCursorId = 14;
    // Several frames with an unmoved mouse: the highlight must survive the update that first
    // clears what was lit before, not flicker on every second frame.
    for (int l_nFrame = 0; l_nFrame < 3; ++l_nFrame) {
        In().UpdateMouseTarget();
        EXPECT_EQ(l_pCursor->GetCurrentId(), 14);
        EXPECT_EQ(l_pTransition->m_bHighlighted, 1) << "frame " << l_nFrame;
    }
    // Off the trigger, it goes dark again.
    In().m_nMouseX = 790;
    In().m_nMouseY = 590;
    In().UpdateMouseTarget();
    EXPECT_EQ(l_pTransition->m_bHighlighted, 0);

    // The transition leaves the area but stays alive in the fixture's list. Otherwise both
    // triggers would lie in the same place under the pointer and either might be met first.
    l_pTransition->RemoveFromArea();
    CQDCTrigger* l_pTrap = AddSquareTrigger(1, 0);
    // The trap gets the same cursor number as the transition had, so the 3 below shows that a
    // trap's own cursor is passed over.
    l_pTrap->m_nCursorId = 14;
    In().m_nMouseX = 400;
    In().m_nMouseY = 300;
    In().UpdateMouseTarget();
    EXPECT_EQ(l_pCursor->GetCurrentId(), 3);
    EXPECT_EQ(l_pTrap->m_bHighlighted, 0) << "a trap shows its own outline";
    // The cursor object is local to the test, so the pointer to it is taken back before it is
    // destroyed.
    In().m_pMouseCursor = nullptr;
}

// The drawn pointer turns toward where a held button drives the character and stands upright
// again as soon as the pointer shows anything else.
TEST_F(WorldPickTest, TheDrawnPointerTurnsWithTheDragWalkArrowAndIsResetAfterwards)
{
    // The pointer's model has to be in the installation before Initialize runs, since the pointer
    // is fetched from the manager right after it.
    ASSERT_TRUE(m_install.WriteFile("gui_mouse.mdl", FlatBoxModel("gui_mouse")));
    GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
    GetClientProgram().m_pGuiMan->Initialize();
    Gob* l_pPointer = GetClientProgram().m_pGuiMan->GetPointer();
    ASSERT_NE(l_pPointer, nullptr);
    auto l_pCursor = std::make_unique<CQDCMouseCursor>();
    In().m_pMouseCursor = l_pCursor.get();
    Input().SetMouseMode(1);
    m_pCreature->SetPosition(Vector{5.0f, 5.0f, 0.0f});
    // Applies the pointer's rotation to the x axis: (1, 0) means upright and (0, 1) a quarter turn
    // counterclockwise.
    auto Pointing = [&] { return RotateVectorByQuaternion(l_pPointer->GetOrientation(), Vector{1.0f, 0.0f, 0.0f}); };

    // Straight above the creature on the screen.
    In().m_nClickMode = CQDClientAppInternal::kClickRepeat;
    // The creature stands in the middle of the view at y = 300, so the vector from it to the
    // pointer is (0, 100). That is the up direction, hence the quarter turn.
    In().m_nMouseY = 400;
    In().UpdateMouseTarget();
    EXPECT_NEAR(Pointing().x, 0.0f, 1e-4f);
    EXPECT_NEAR(Pointing().y, 1.0f, 1e-4f);
    // 59 and 75 begin two sets of sixteen arrows, chosen by the distance from the player. Since
    // the pointer itself is rotated, the number stays at the start of its set and does not go on
    // to the arrow for up.
    EXPECT_EQ(l_pCursor->GetCurrentId(), In().IsPointerFarFromPlayer() != 0 ? 59 : 75)
        << "the drawn pointer shows the first arrow, turned";

    // The button let go: the ground under the pointer shows its cursor upright.
    In().m_nClickMode = 0;
    In().UpdateMouseTarget();
    // Both arrow sets start at 59 or above, so a lower number means an ordinary cursor.
    EXPECT_LT(l_pCursor->GetCurrentId(), 59);
    EXPECT_NEAR(Pointing().x, 1.0f, 1e-4f);

    In().m_pMouseCursor = nullptr;
    GetClientProgram().m_pGuiMan.reset();
}

// ---- Doors that lead elsewhere ----

class DoorClickTest : public WorldPickTest {
protected:
    // Lies between the creature and trigger numbers used by the base fixture, so a few of either
    // can share a test with the door.
    static constexpr uint32_t kDoor = kFirst + 70;

    void SetUp() override
    {
        WorldPickTest::SetUp();
        m_pDoor = std::make_unique<CQDCDoor>(kDoor);
        ASSERT_EQ(App().AddClientObject(m_pDoor.get()), 0);
        m_pDoor->SetArea(m_pArea);
        // The qualified call runs the base class's version and not one the door may have for
        // itself. The three numbers come back as the walk target in the tests below.
        m_pDoor->CQDCObject::SetPosition(3.0f, 4.0f, 0.5f);
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        m_pCursor = std::make_unique<CQDCMouseCursor>();
        In().m_pMouseCursor = m_pCursor.get();
    }
    void TearDown() override
    {
        // The cursor is detached before it is freed, and the area forgets the hovered door before
        // the door goes. The base teardown comes last because it deletes the area this function
        // still uses.
        In().m_pMouseCursor = nullptr;
        m_pCursor.reset();
        GetClientProgram().m_pGuiMan.reset();
        m_pArea->m_aHoveredDoorIds.clear();
        m_pDoor.reset();
        WorldPickTest::TearDown();
    }
    // Gives a door both things it needs to count as a transition: the flag and a non-zero cursor
    // kind. With only the kind set, the test below still gets an ordinary door.
    void MakeTransition(uint8_t a_nCursorType)
    {
        m_pDoor->m_bTransition = 1;
        m_pDoor->m_nCursorType = a_nCursorType;
    }

    std::unique_ptr<CQDCDoor> m_pDoor;
    std::unique_ptr<CQDCMouseCursor> m_pCursor;
};

TEST_F(DoorClickTest, AnOrdinaryDoorOpensAndShowsTheDoorCursor)
{
    int32_t l_nCursor = 0;
    float l_aColour[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(In().GetDoorHover(m_pDoor.get(), &l_nCursor, l_aColour), 1);
    EXPECT_EQ(l_nCursor, 23);
    // The ordinary hover hands its colour back through the array, and its second component has
    // gone from 0 to 1.
    EXPECT_FLOAT_EQ(l_aColour[1], 1.0f);
    // Flag without a cursor kind, or a cursor kind without the flag: still a door to open.
    m_pDoor->m_nCursorType = 2;
    EXPECT_EQ(In().GetDoorHover(m_pDoor.get(), &l_nCursor, l_aColour), 1);
    EXPECT_EQ(l_nCursor, 23);

    EXPECT_EQ(In().ClickDoor(m_pDoor.get()), 1);
    EXPECT_EQ(m_pMessage->Count(6, 3), 1u) << "the open request";
    EXPECT_EQ(m_pMessage->Count(6, 1), 0u);
}

TEST_F(DoorClickTest, ATransitionDoorShowsTheTransitionCursorAndWalksThePlayerThroughIt)
{
    MakeTransition(1);
    int32_t l_nCursor = 0;
    float l_aColour[3] = {0.0f, 0.0f, 0.0f};
    // Here the cursor is set directly and the call returns 0, so the result is read from the
    // cursor object and not from l_nCursor.
    EXPECT_EQ(In().GetDoorHover(m_pDoor.get(), &l_nCursor, l_aColour), 0) << "the door takes no hover colour";
    EXPECT_EQ(m_pCursor->GetCurrentId(), 21);

    EXPECT_EQ(In().ClickDoor(m_pDoor.get()), 1);
    EXPECT_EQ(m_pMessage->Count(6, 3), 0u) << "no open request";
    ASSERT_EQ(m_pMessage->Count(6, 1), 1u);
    // The fields follow the order of a walk: area, three coordinates, sequence, run, client
    // movement, click mode and target. The run flag is read without a check, only to get to the
    // next field.
    RecordedMessageReader l_reader(m_pMessage->Sent(6, 1)[0]);
    EXPECT_EQ(l_reader.ReadObjectId(), kArea);
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), 3.0f);
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), 4.0f);
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), 0.5f);
    EXPECT_EQ(l_reader.ReadByte(), 0) << "sequence";
    l_reader.ReadBool();
    EXPECT_EQ(l_reader.ReadBool(), 0) << "client-side movement";
    EXPECT_EQ(l_reader.ReadByte(), 0) << "click mode";
    EXPECT_EQ(l_reader.ReadObjectId(), kDoor) << "the door is the walk's target";
}

TEST_F(DoorClickTest, ATransitionDoorWithoutAnAreaOfItsOwnNamesTheAreaShown)
{
    // As the door add leaves a door: listed by the area, keeping no area itself.
    MakeTransition(1);
    // The door loses its own area but is entered in the list of the one shown. The message must
    // then take the area id from the shown area, since the door has none to give.
    m_pDoor->SetArea(nullptr);
    m_pArea->AddObject(kDoor);
    EXPECT_EQ(In().ClickDoor(m_pDoor.get()), 1);
    ASSERT_EQ(m_pMessage->Count(6, 1), 1u);
    RecordedMessageReader l_reader(m_pMessage->Sent(6, 1)[0]);
    EXPECT_EQ(l_reader.ReadObjectId(), kArea) << "never the invalid id, which the server refuses";
}

TEST_F(DoorClickTest, WhileATargetPickerIsActiveATransitionDoorLeavesTheCursor)
{
    MakeTransition(3);
    // A known cursor is set first, standing for the one the picker shows; the hover must not
    // replace it with the transition's 21.
    m_pCursor->SetCursor(39, 0, 0, 0);
    CGuiTargetPicker l_picker;
    l_picker.Begin();
    int32_t l_nCursor = 0;
    float l_aColour[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(In().GetDoorHover(m_pDoor.get(), &l_nCursor, l_aColour), 0);
    EXPECT_NE(m_pCursor->GetCurrentId(), 21);
    // Ends the picking before the local picker is destroyed, so none remains active for what runs
    // next.
    l_picker.Cancel();
}

// ---- The game master's selection box ----

class SelectionBoxTest : public WorldPickTest {
protected:
    void SetUp() override
    {
        WorldPickTest::SetUp();
        // The selection box belongs to game master clients; without this flag a Control press
        // would be treated as a player's.
        g_pAppManager->m_bDungeonMasterClient = 1;
        m_pAIList = std::make_unique<CQDClientAIList>(&In());
        In().m_pAIList = m_pAIList.get();
    }
    void TearDown() override
    {
        // Key states and the game master flag outlive the test and are put back. The list is
        // detached and freed before the creatures it refers to, and the scene goes last.
        Input().GetKeyState()[kControlState] = 0;
        In().m_pAIList = nullptr;
        m_pAIList.reset();
        m_listed.clear();
        g_pAppManager->m_bDungeonMasterClient = 0;
        WorldPickTest::TearDown();
    }
    // A creature without a model (so no press lands on it), listed where the box can find it.
    CQDCCreature* AddListed(const Vector& a_vPosition)
    {
        auto l_pCreature = std::make_unique<CQDCCreature>(kFirst + 200 + static_cast<uint32_t>(m_listed.size()));
        EXPECT_EQ(App().AddClientObject(l_pCreature.get()), 0);
        // The position is written straight into the field; the creature has no model and is in no
        // scene, so the pick ray cannot meet it and only the list leads to it.
        l_pCreature->m_vPosition = a_vPosition;
        m_pAIList->AddObject(l_pCreature.get());
        m_listed.push_back(std::move(l_pCreature));
        return m_listed.back().get();
    }
    // Places in the key state array, not key codes.
    static constexpr int kControlState = 3;
    static constexpr int kShiftState = 2;

    std::unique_ptr<CQDClientAIList> m_pAIList;
    std::vector<std::unique_ptr<CQDCCreature>> m_listed;
};

TEST_F(SelectionBoxTest, AControlDragDrawsTheBoxAndTheReleaseSelectsWhatIsInsideIt)
{
    Input().GetKeyState()[kControlState] = 1;
    In().m_nMouseX = 300;
    In().m_nMouseY = 200;
    // The first press with Control held fixes the starting corner. The same call with a moved
    // pointer further down is the repeat of the held button and drags the opposite corner along.
    In().OnSelectPress(0);
    ASSERT_EQ(In().m_bBoxSelecting, 1);
    EXPECT_EQ(m_pMessage->Count(6, 1), 0u) << "no walk";
    const Vector l_vStart = In().m_vBoxStart;

    In().m_nMouseX = 500;
    In().m_nMouseY = 400;
    In().OnSelectPress(0);
    const Vector l_vCorner = In().m_vBoxCorner;
    // The two corners must be clearly apart, otherwise the inside and outside positions worked out
    // from them below would fall together.
    ASSERT_GT(std::abs(l_vCorner.x - l_vStart.x), 0.5f);
    ASSERT_GT(std::abs(l_vCorner.y - l_vStart.y), 0.5f);
    ASSERT_NE(In().m_pSelectionBox, nullptr);
    ASSERT_EQ(In().m_pSelectionBox->IsShown(), 1);
    PartTrigger* l_pBox = In().m_pSelectionBox->GetPart();
    EXPECT_EQ(l_pBox->m_outline.Num(), 4);
    EXPECT_FLOAT_EQ(l_pBox->m_aColour[0], 0.0f);
    EXPECT_FLOAT_EQ(l_pBox->m_aColour[1], 1.0f);
    EXPECT_FLOAT_EQ(l_pBox->m_aColour[2], 1.0f);
    EXPECT_FLOAT_EQ(l_pBox->m_aColour[3], 1.0f);

    const Vector l_vMiddle{(l_vStart.x + l_vCorner.x) * 0.5f, (l_vStart.y + l_vCorner.y) * 0.5f, 0.0f};
    CQDCCreature* l_pInside = AddListed(l_vMiddle);
    // A decoy one full box width beyond the starting edge at the same y. With a start of 2 and a
    // corner of 8 it stands at 2 - 6 = -4. The formula holds in whichever direction the box was
    // dragged.
    AddListed(Vector{l_vStart.x - (l_vCorner.x - l_vStart.x), l_vMiddle.y, 0.0f});
    // Picks look through the box: in its middle they find what lies below it, here nothing.
    In().m_nMouseX = 400;
    In().m_nMouseY = 300;
    int l_nKind = -1;
    EXPECT_EQ(Pick(false, &l_nKind), nullptr);
    EXPECT_EQ(l_nKind, CQDClientAppInternal::kPickNothing);
    EXPECT_GT(In().m_nLastPickSteps, 1) << "the box was met and passed";

    In().OnSelectRelease();
    EXPECT_EQ(In().m_bBoxSelecting, 0);
    EXPECT_EQ(In().m_pSelectionBox->IsShown(), 0) << "the box goes with the release";
    // Exactly one id: the decoy was listed as well, and only its position keeps it out.
    EXPECT_EQ(In().m_aBoxSelection, std::vector<uint32_t>{l_pInside->m_idSelf});
    EXPECT_EQ(m_pMessage->Count(6, 1), 0u);
}

TEST_F(SelectionBoxTest, TheBoxLeavesWithTheGameBeforeTheScene)
{
    Input().GetKeyState()[kControlState] = 1;
    In().OnSelectPress(0);
    // Moving the pointer between the two presses gives the box an extent, so that it is shown and
    // has a part in the scene when the area is deleted.
    In().m_nMouseX = 450;
    In().OnSelectPress(0);
    ASSERT_EQ(In().m_pSelectionBox->IsShown(), 1);
    // The area goes first: the box must not reach into its dead scene.
    delete In().m_pModule;
    // With the pointer cleared, the delete in TearDown does nothing and the module is not freed
    // twice.
    In().m_pModule = nullptr;
    In().m_pSelectionBox.reset();
}

// A game master's Shift press on the ground walks the selection: only those of it that stand in the area.
TEST_F(SelectionBoxTest, AShiftPressWalksTheSelectionThatStandsInTheArea)
{
    CQDCCreature* l_pHere = AddListed(Vector{1.0f, 1.0f, 0.0f});
    // Standing in the area takes the flag and the matching area id. The second creature gets
    // neither, though it is listed and selected in the same way.
    l_pHere->m_bInArea = 1;
    l_pHere->m_oidArea = kArea;
    const CQDCCreature* l_pAway = AddListed(Vector{2.0f, 2.0f, 0.0f});
    m_pModule->m_selectionSet.SelectGroup(0, 0);
    // Both creatures are selected, so the single id in the message below shows that the filter
    // works when the order is sent.
    m_pModule->m_selectionSet.ReplaceCurrent({l_pHere->m_idSelf, l_pAway->m_idSelf});
    Input().GetKeyState()[kShiftState] = 1;
    In().OnSelectPress(0);
    // Released straight after the press, because the fixture's TearDown puts back only Control.
    Input().GetKeyState()[kShiftState] = 0;
    EXPECT_EQ(m_pMessage->Count(6, 1), 0u) << "not a walk of the game master's own creature";
    ASSERT_EQ(m_pMessage->Count(38, 1), 1u);
    RecordedMessageReader l_reader(m_pMessage->Sent(38, 1)[0]);
    // The message begins like a walk: an id, three floats, a byte, two flags, a byte and an id.
    // The number of creatures and their ids follow, so the head must be read through to reach
    // them, even where its values are not checked.
    l_reader.ReadObjectId();
    const float l_fX = l_reader.ReadFloat();
    const float l_fY = l_reader.ReadFloat();
    l_reader.ReadFloat();
    // The point comes from the ray through the middle of the view, so a tolerance of one unit is
    // allowed around (5, 5).
    EXPECT_NEAR(l_fX, 5.0f, 1.0f) << "the point under the pointer";
    EXPECT_NEAR(l_fY, 5.0f, 1.0f);
    l_reader.ReadByte(8);
    l_reader.ReadBool();
    l_reader.ReadBool();
    l_reader.ReadByte(8);
    l_reader.ReadObjectId();
    EXPECT_EQ(l_reader.ReadDword(32), 1u);
    EXPECT_EQ(l_reader.ReadObjectId(), l_pHere->m_idSelf);
    EXPECT_FALSE(l_reader.IsReadOverflow());
    m_pModule->m_selectionSet.ClearCurrent(0);
}

// ---- Right clicks: the same scene with the GUI the menus open in ----

class ContextPressTest : public WorldPickTest {
protected:
    static constexpr uint32_t kInvalidTarget = CQDItemRadialPopup::kNoObject;

    void SetUp() override
    {
        // The environment has its own installation, and the engine reads that one, so the box
        // model written by the base SetUp would not be found. Both models have to be in place
        // before the base fixture and the GUI manager start loading.
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        // The environment's installation is the one the engine reads.
        ASSERT_TRUE(m_env.Install().WriteFile("qdc_pickbox.mdl", FlatBoxModel("qdc_pickbox")));
        // The menu's model needs named nodes to hang its parts on: root, center and eight pairs,
        // from 0hook and 0submenu to 7hook and 7submenu.
        std::vector<GuiNode> l_nodes = {{"root", 0, 0, 0}, {"center", 0, 0, 0}};
        for (int i = 0; i < 8; ++i) {
            l_nodes.push_back({std::to_string(i) + "hook", 0, 0, 0});
            l_nodes.push_back({std::to_string(i) + "submenu", 0, 0, 0});
        }
        GuiModel l_menu = FlatPanelModel("GUI_RA_MENU", 2, 2, {200, 200, 200}, {});
        l_menu.m_nodes = l_nodes;
        ASSERT_TRUE(WriteGuiModel(m_env.Install(), l_menu));
        WorldPickTest::SetUp();
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        GetClientProgram().m_pGuiMan->Initialize();
        GetClientProgram().m_pGuiMan->OnScreenResize(800, 600);
    }
    void TearDown() override
    {
        // Open menus are closed while their manager still exists. The items go before the base
        // teardown deletes the area they lie in.
        GetClientProgram().m_pGuiMan->CancelTopPanels();
        GetClientProgram().m_pGuiMan.reset();
        m_items.clear();
        WorldPickTest::TearDown();
    }
    CPanel* TopPanel() { return GetClientProgram().m_pGuiMan->GetTopPanel(); }
    // An item lying under the middle of the view.
    CQDCItem* AddItem()
    {
        // The id is fixed, so a test can add only one item; a second would be registered under the
        // same number.
        auto l_pItem = std::make_unique<CQDCItem>(kFirst + 50, 0);
        EXPECT_EQ(App().AddClientObject(l_pItem.get()), 0);
        EXPECT_NE(l_pItem->LoadModel(CResRef("qdc_pickbox"), CQDCAnimBase::kBodyPart), 0);
        m_pArea->AddToScene(l_pItem->m_idSelf);
        // The item is entered in the area by its id and then given the loaded scene, and it is
        // placed only after it has been added to the area. The qualified SetPosition runs the base
        // class's version.
        l_pItem->SetScene(m_pArea->GetLoadedScene());
        l_pItem->AddToArea();
        l_pItem->CQDCObject::SetPosition(5.0f, 5.0f, 0.0f);
        m_items.push_back(std::move(l_pItem));
        return m_items.back().get();
    }

    GuiEnvironment m_env{800, 600};
    std::vector<std::unique_ptr<CQDCItem>> m_items;
};

TEST_F(ContextPressTest, AnItemLyingThereOpensItsOwnMenu)
{
    CQDCItem* l_pItem = AddItem();
    In().OnContextPress();
    // Gives null both when no panel is open and when the top one is of another class, so the
    // assertion covers both.
    auto* l_pMenu = dynamic_cast<CQDItemRadialPopup*>(TopPanel());
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(l_pMenu->m_oidItem, l_pItem->m_idSelf);
    EXPECT_EQ(l_pMenu->m_nFlags, 0);
    EXPECT_EQ(In().m_oidRadialTarget, l_pItem->m_idSelf);
}

TEST_F(ContextPressTest, ACreatureIsRememberedAsTheMenusTarget)
{
    // Starts from the value for no object, so the creature's id can only have come from the press.
    In().m_oidRadialTarget = kInvalidTarget;
    CQDCCreature* l_pCreature = AddCreature(2, 0.0f);
    In().OnContextPress();
    EXPECT_EQ(In().m_oidRadialTarget, l_pCreature->m_idSelf);
}

TEST_F(ContextPressTest, AnItemHeldByACreatureStandsForItsHolder)
{
    // The creature's box lies at height -4 and the item's at 1, so the ray meets the item first.
    // Naming a possessor then has to keep the item's own menu from opening.
    CQDCCreature* l_pCreature = AddCreature(2, -5.0f);
    CQDCItem* l_pItem = AddItem();
    l_pItem->SetPossessor(l_pCreature->m_idSelf);
    In().OnContextPress();
    EXPECT_EQ(dynamic_cast<CQDItemRadialPopup*>(TopPanel()), nullptr);
}

// ---- Left presses on an item lying there ----

TEST_F(ContextPressTest, WithTheInventoryOpenAPressDragsTheItemOffTheGroundElseItIsPickedUp)
{
    CQDCItem* l_pItem = AddItem();
    // The drag shows the item's icon on the pointer, so the item needs one before it can be
    // dragged.
    l_pItem->ReplaceIcon(std::make_unique<CGuiIcon>());
    // Inventory closed: the press asks the server to pick the item up, and nothing is dragged.
    In().OnSelectPress(0);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 1u) << "the pick-up request";
    EXPECT_EQ(In().m_oidGroundDragItem, CQDClientAppInternal::kInvalidObjectId);
    In().OnSelectRelease();
    m_pMessage->Clear();
    // Cleared by hand because no server answers here; the second press must find the item in the
    // same state as the first did.
    l_pItem->m_bPending = 0;

    CQDGuiInGame l_hud;
    // The HUD object is local, so the pointer to it is taken back at the end. An open inventory
    // panel in it is what turns the press from a pick-up into a drag.
    In().m_pGuiInGame = &l_hud;
    l_hud.m_pInventoryPanel = std::make_unique<CPanelInventory>(&App(), 1);
    l_hud.m_pInventoryPanel->Open();
    ASSERT_TRUE(l_hud.m_pInventoryPanel->IsOpen());
    auto l_pCursor = std::make_unique<CQDCMouseCursor>();
    In().m_pMouseCursor = l_pCursor.get();

    In().OnSelectPress(0);
    EXPECT_TRUE(m_pMessage->m_aSent.empty()) << "no pick-up: the item goes where it is dropped";
    EXPECT_EQ(In().m_oidGroundDragItem, l_pItem->m_idSelf);
    EXPECT_EQ(l_pCursor->GetCurrentId(), 92);
    // The drag tracker holds the capture, so the mouse moves that follow go to it and not to the
    // world.
    EXPECT_EQ(GetClientProgram().m_pGuiMan->GetCapture(), &GetClientProgram().m_pGuiMan->m_dragTracker)
        << "the drag carries the icon";
    EXPECT_EQ(m_pMessage->Count(6, 1), 0u) << "no walk";

    // A click without a move picks the item up: it rides on the pointer until the next click.
    In().OnSelectRelease();
    // The pointer did not move between press and release, so the release counts as the end of a
    // click and the drag goes on.
    EXPECT_EQ(In().m_oidGroundDragItem, l_pItem->m_idSelf);
    // That click over the world ends the drag, and the world keeps its item.
    In().OnSelectPress(0);
    In().OnSelectRelease();
    EXPECT_EQ(In().m_oidGroundDragItem, CQDClientAppInternal::kInvalidObjectId);
    // Nothing was sent from the first press to the end of the drag, so the server still has the
    // item on the ground.
    EXPECT_TRUE(m_pMessage->m_aSent.empty());

    l_hud.m_pInventoryPanel->Close(0);
    In().m_pMouseCursor = nullptr;
    In().m_pGuiInGame = nullptr;
}

TEST_F(ContextPressTest, NothingOpensDuringACutscene)
{
    In().m_nCutsceneMode = 1;
    In().OnContextPress();
    // No panel of any class may be on top, a stricter check than the casts in the tests above,
    // which look only for the item menu.
    EXPECT_EQ(TopPanel(), nullptr);
    In().m_nCutsceneMode = 0;
}

}  // namespace
}  // namespace qdv::test
