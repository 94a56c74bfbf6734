// The area view's camera steps, its ground test and its display switches on a view of its own,
// over a scene whose surfaces the test lays out: horizontal walkmesh and mesh surfaces and tagged
// objects, each answered as the engine's static and object stages would for a vertical ray.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lightmanager.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/viewerarea.h"
#include "testsupport/recordingscene.h"
#include "testsupport/toolsetfixture.h"

namespace groundcamera_test {

// The two masks share no bit (0x8 & 0x2 is 0), so a slab surface falls outside the
// WalkableMaterials that SetUp gives the view.
constexpr uint32_t kWalkable = 0x2;
constexpr uint32_t kSlabMaterial = 0x8;

// One horizontal surface at a height: part of the walkmesh, of the area's visible meshes, or the
// top of an object.
struct Surface {
    enum Kind { kWalkmesh, kMesh, kObject };
    Kind m_kind = kWalkmesh;
    float m_fZ = 0.0f;
    // Reported to the caller for walkmesh and mesh hits; a hit on an object reports 0 instead.
    uint32_t m_nMaterial = kWalkable;
    // Matters for a kObject surface alone: the scene's constructor puts it into the object's user
    // data.
    int m_nTag = 0;
};

// Reads an integer console variable. The cast gives null both for an unknown name and for an entry
// of another type, and the answer is then -99. HitCheck would take that as switched on, while the
// restore checks of the ground test would fail on it.
int ConsoleInt(const char* a_pName)
{
    auto* l_pHolder = dynamic_cast<funcholder<int*>*>(FindConsoleFunc(a_pName));
    return l_pHolder != nullptr ? *l_pHolder->m_pValue : -99;
}

// Surfaces have a height but no extent, so x and y never decide a hit. Rays have to run downwards,
// because the highest surface between the two ends is taken as the nearest.
class LayeredScene : public Scene {
public:
    explicit LayeredScene(const std::vector<Surface>& a_surfaces) : m_surfaces(a_surfaces)
    {
        // Each surface gets a slot in m_objects, null unless it is an object, so one index serves
        // both lists.
        for (const Surface& r_surface : m_surfaces) {
            m_objects.push_back(nullptr);
            if (r_surface.m_kind == Surface::kObject) {
                m_objects.back() = std::make_unique<Gob>("layeredobject");
                // The tag itself is stored as the pointer value, not the address of a tag.
                // Widening through uintptr_t gives the integer the size of a pointer before the
                // cast.
                m_objects.back()->SetUserData2(reinterpret_cast<void*>(static_cast<uintptr_t>(r_surface.m_nTag)));
            }
        }
    }

    // Answers a ray from the surface list. A null request is allowed: objects are then tested with
    // none left out, and the answer comes back through the return value and r_pHitPoint.
    int HitCheck(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pHitPoint, CHitInfo* a_pRequest) override
    {
        // The switches are read anew at each call, so a caller can turn one kind of surface on or
        // off between two rays.
        const bool l_bWalkmesh = ConsoleInt("hitcheck_static_bsp_parts") != 0;
        const bool l_bMeshes = ConsoleInt("hitcheck_static_trimesh_parts") != 0;
        const bool l_bObjects = a_pRequest == nullptr || a_pRequest->m_nStaticOnly == 0;
        const float l_fHigh = std::max(a_vStart.z, a_vEnd.z);
        const float l_fLow = std::min(a_vStart.z, a_vEnd.z);
        int l_nBest = -1;
        for (size_t i = 0; i < m_surfaces.size(); ++i) {
            const Surface& r_surface = m_surfaces[i];
            // An object listed in the request's exclusions is passed over, which lets a caller
            // repeat the ray and reach what lies beneath it.
            const bool l_bTested = (r_surface.m_kind == Surface::kWalkmesh && l_bWalkmesh) ||
                                   (r_surface.m_kind == Surface::kMesh && l_bMeshes) ||
                                   (r_surface.m_kind == Surface::kObject && l_bObjects &&
                                    !(a_pRequest != nullptr && a_pRequest->m_excludedObjects.Contains(m_objects[i].get())));
            // Both ends count as part of the segment: a surface exactly at the start or end height
            // is still hit.
            if (!l_bTested || r_surface.m_fZ > l_fHigh || r_surface.m_fZ < l_fLow) {
                continue;
            }
            // The segment comes down from its start: the nearest surface is the highest.
            if (l_nBest < 0 || r_surface.m_fZ > m_surfaces[static_cast<size_t>(l_nBest)].m_fZ) {
                // The comparison is strict, so of two surfaces at the same height the one listed
                // first is kept.
                l_nBest = static_cast<int>(i);
            }
        }
        // A miss returns before anything is written. The hit point and the request keep their old
        // contents, and the caller has to go by the return value.
        if (l_nBest < 0) {
            return CHitInfo::kResultNothing;
        }
        const Surface& r_hit = m_surfaces[static_cast<size_t>(l_nBest)];
        // The fraction of the way to the surface. From 500 down to -100, a surface at 1 gives -499
        // / -600, about 0.83. A segment with no height would divide by zero, so it takes its start
        // point.
        const float t = a_vEnd.z != a_vStart.z ? (r_hit.m_fZ - a_vStart.z) / (a_vEnd.z - a_vStart.z) : 0.0f;
        const Vector l_vPoint = a_vStart + (a_vEnd - a_vStart) * t;
        const int l_nKind = r_hit.m_kind == Surface::kObject ? CHitInfo::kResultObject : CHitInfo::kResultStatic;
        if (r_pHitPoint != nullptr) {
            *r_pHitPoint = l_vPoint;
        }
        if (a_pRequest != nullptr) {
            a_pRequest->m_nResultKind = l_nKind;
            a_pRequest->m_vHitPoint = l_vPoint;
            a_pRequest->m_nSurfaceBit = r_hit.m_kind == Surface::kObject ? 0 : r_hit.m_nMaterial;
            // The slot of a walkmesh or mesh surface is null, so a static hit assigns null here.
            a_pRequest->m_hitObject.Assign(m_objects[static_cast<size_t>(l_nBest)].get());
        }
        return l_nKind;
    }

    std::vector<Surface> m_surfaces;
    // Owns the objects; entry i belongs to surface i, and nothing may be added to one list alone.
    std::vector<std::unique_ptr<Gob>> m_objects;
};

// A view of its own (no main window) whose scene the test may replace; the view's own scene is
// put back before the view goes.
class StandaloneView : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        m_pView = std::make_unique<TfrmViewerArea>();
        // The view works on the fixture's own options, so a test can set a preference in m_options
        // and read back what a click made of it.
        m_pView->Preferences = &m_options;
        m_pView->WalkableMaterials = kWalkable;
        // Panel and camera viewport get the same size, which puts pixel (320, 240) on the view
        // axis. The cursor tests depend on that.
        m_pView->GLPanel->resize(640, 480);
        m_pView->ViewCamera->SetViewport(0, 0, 640, 480);
        m_pOwnScene = m_pView->MainScene;
        // Walkmesh on and meshes off is the state that the ground test expects to find again after
        // GroundHit.
        RunConsoleCommand("hitcheck_static_trimesh_parts 0");
        RunConsoleCommand("hitcheck_static_bsp_parts 1");
    }
    void TearDown() override
    {
        // The view can be null here if the setup stopped early.
        if (m_pView) {
            m_pView->MainScene = m_pOwnScene;
            m_pView->ViewCamera->SetScene(m_pOwnScene);
        }
        // The view goes before the scene, since it and its camera were pointed at that scene
        // without owning it.
        m_pView.reset();
        m_pScene.reset();
        ToolsetFixture::TearDown();
    }
    void UseScene(std::unique_ptr<Scene> a_pScene)
    {
        // The fixture keeps the scene alive, while the view and its camera each hold a bare
        // pointer to it. Both have to be switched, or they would work on different scenes.
        m_pScene = std::move(a_pScene);
        m_pView->MainScene = m_pScene.get();
        m_pView->ViewCamera->SetScene(m_pScene.get());
    }
    // The camera straight down at the target from the distance.
    void LookDownAt(const Vector& a_vTarget, float a_fDistance)
    {
        // Target, distance and camera are set by hand and have to agree with one another.
        // CameraYaw and CameraPitch are left as they are.
        m_pView->CameraTarget = a_vTarget;
        m_pView->CameraDistance = a_fDistance;
        // Without a turn the camera looks along -z, so it sits right above the target, higher by
        // the distance.
        m_pView->ViewCamera->SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
        m_pView->ViewCamera->SetPosition(a_vTarget.x, a_vTarget.y, a_vTarget.z + a_fDistance);
    }

    std::unique_ptr<TfrmViewerArea> m_pView;
    std::unique_ptr<Scene> m_pScene;
    Scene* m_pOwnScene = nullptr;
};

// ---- Camera steps ----

struct TurnCase {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters,
    // digits and underscores.
    const char* m_pName;
    float m_fYaw;
    float m_fPitch;
    int m_nPitchSteps;
    int m_nYawSteps;
    float m_fYawAfter;
    float m_fPitchAfter;
};
// googletest finds this by argument lookup in the namespace of the type, and prints the name in
// place of the raw bytes of the case.
void PrintTo(const TurnCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class AreaViewCameraTurn : public StandaloneView, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(AreaViewCameraTurn, TheYawWrapsAndThePitchStops)
{
    const TurnCase& r_case = GetParam();
    LookDownAt(Vector{10.0f, 10.0f, 0.0f}, 40.0f);
    m_pView->CameraYaw = r_case.m_fYaw;
    m_pView->CameraPitch = r_case.m_fPitch;
    // Pitch steps come first, yaw steps second.
    m_pView->CameraTurn(r_case.m_nPitchSteps, r_case.m_nYawSteps);
    EXPECT_NEAR(m_pView->CameraYaw, r_case.m_fYawAfter, 1e-4f);
    EXPECT_NEAR(m_pView->CameraPitch, r_case.m_fPitchAfter, 1e-4f);
    // The camera stays at its distance from the target, looking at it.
    const Vector l_vPosition = m_pView->ViewCamera->GetPosition();
    const Vector l_vForward = RotateVectorByQuaternion(m_pView->ViewCamera->GetOrientation(), Vector{0, 0, -1});
    // Going 40 units along the view direction has to end at the target. This checks position and
    // orientation together: an error in either moves the end point.
    const Vector l_vLooked = l_vPosition + l_vForward * 40.0f;
    EXPECT_NEAR(l_vLooked.x, 10.0f, 1e-3f);
    EXPECT_NEAR(l_vLooked.y, 10.0f, 1e-3f);
    EXPECT_NEAR(l_vLooked.z, 0.0f, 1e-3f);
}

// A step is 3 degrees. 359 + 3 = 362 wraps to 2 and -359 - 3 = -362 wraps to -2, so the yaw keeps
// its sign. The pitch is cut off instead: 89 + 3 stops at 90 and 1 - 3 stops at 0.
INSTANTIATE_TEST_SUITE_P(
    AreaViewCamera, AreaViewCameraTurn,
    ::testing::Values(TurnCase{"YawWrapsAbove360", 359.0f, 30.0f, 0, 1, 2.0f, 30.0f},
                      TurnCase{"YawWrapsBelowMinus360", -359.0f, 30.0f, 0, -1, -2.0f, 30.0f},
                      TurnCase{"PitchStopsAt90", 0.0f, 89.0f, 1, 0, 0.0f, 90.0f},
                      TurnCase{"PitchStopsAt0", 0.0f, 1.0f, -1, 0, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<TurnCase>& a_info) { return std::string(a_info.param.m_pName); });

struct ZoomCase {
    const char* m_pName;
    Vector m_vTarget;
    float m_fDistance;
    bool m_bIn;
    float m_fDistanceAfter;
    float m_fSpeedAfter;
};
void PrintTo(const ZoomCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class AreaViewCameraZoom : public StandaloneView, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(AreaViewCameraZoom, EachStepIsAPartOfTheWayToTheGroundWithinTheLimits)
{
    const ZoomCase& r_case = GetParam();
    // Nothing to pick: the ground is where the view axis meets z = 0.
    UseScene(std::make_unique<LayeredScene>(std::vector<Surface>{}));
    LookDownAt(r_case.m_vTarget, r_case.m_fDistance);
    m_pView->ZoomStep(r_case.m_bIn);
    EXPECT_NEAR(m_pView->CameraDistance, r_case.m_fDistanceAfter, 1e-3f);
    // ZoomSpeed holds the full step even where a limit cut the move short: from 440 the step is
    // 22, though the distance grows by 10.
    EXPECT_NEAR(ZoomSpeed, r_case.m_fSpeedAfter, 1e-3f);
    const Vector l_vPosition = m_pView->ViewCamera->GetPosition();
    EXPECT_NEAR(l_vPosition.z, r_case.m_vTarget.z + r_case.m_fDistanceAfter, 1e-3f) << "in front of its target";
}

// A step is a twentieth of the way to the ground: 100 gives 5 and 3.1 gives 0.155. The way is
// measured to z = 0 and not to the target, so the floating target gives (200 + 5) / 20 = 10.25.
// That is more than the distance of 5, and the lower limit has to catch it.
INSTANTIATE_TEST_SUITE_P(
    AreaViewCamera, AreaViewCameraZoom,
    ::testing::Values(ZoomCase{"InWithTheGround100Away", {5.0f, 5.0f, 0.0f}, 100.0f, true, 95.0f, 5.0f},
                      ZoomCase{"OutWithTheGround100Away", {5.0f, 5.0f, 0.0f}, 100.0f, false, 105.0f, 5.0f},
                      ZoomCase{"InStopsAt3", {5.0f, 5.0f, 0.0f}, 3.1f, true, 3.0f, 0.155f},
                      ZoomCase{"OutStopsAt450", {5.0f, 5.0f, 0.0f}, 440.0f, false, 450.0f, 22.0f},
                      // The target floats 200 above the ground: a step of 10.25 from a distance of 5.
                      ZoomCase{"InByMoreThanTheDistanceStopsAt3", {5.0f, 5.0f, 200.0f}, 5.0f, true, 3.0f, 10.25f}),
    [](const ::testing::TestParamInfo<ZoomCase>& a_info) { return std::string(a_info.param.m_pName); });

using AreaViewCamera = StandaloneView;

// The step is 0.25 * 50 * 0.1 = 1.25, hence 21.25 and 18.75. The flag reverses the direction:
// false pans forward or left, true back or right.
TEST_F(AreaViewCamera, PanStepsMoveTargetAndCameraByMoveSpeedTimesATenthOfTheDistance)
{
    LookDownAt(Vector{20.0f, 20.0f, 0.0f}, 50.0f);
    m_pView->PanForward(false);
    EXPECT_NEAR(m_pView->CameraTarget.y, 21.25f, 1e-4f);
    EXPECT_NEAR(m_pView->ViewCamera->GetPosition().y, 21.25f, 1e-4f);
    m_pView->PanForward(true);
    EXPECT_NEAR(m_pView->CameraTarget.y, 20.0f, 1e-4f);
    m_pView->PanSideways(false);
    EXPECT_NEAR(m_pView->CameraTarget.x, 18.75f, 1e-4f) << "left";
    EXPECT_NEAR(m_pView->ViewCamera->GetPosition().x, 18.75f, 1e-4f);
    m_pView->PanSideways(true);
    EXPECT_NEAR(m_pView->CameraTarget.x, 20.0f, 1e-4f);
    EXPECT_NEAR(m_pView->ViewCamera->GetPosition().z, 50.0f, 1e-4f);
}

TEST_F(AreaViewCamera, RecentringOverEmptySpaceLooksStraightDownAtTheOrigin)
{
    UseScene(std::make_unique<LayeredScene>(std::vector<Surface>{}));
    // Turn and target are disturbed first, so that the values checked below can only come from the
    // re-centring.
    m_pView->CameraTurn(10, 7);
    m_pView->CameraTarget = Vector{30.0f, 12.0f, 0.0f};
    m_pView->RecentreCamera();
    EXPECT_EQ(m_pView->CameraTarget, (Vector{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(m_pView->CameraDistance, 50.0f);
    EXPECT_EQ(m_pView->CameraYaw, 0.0f);
    EXPECT_EQ(m_pView->CameraPitch, 0.0f);
    const Vector l_vPosition = m_pView->ViewCamera->GetPosition();
    EXPECT_NEAR(l_vPosition.x, 0.0f, 1e-5f);
    EXPECT_NEAR(l_vPosition.y, 0.0f, 1e-5f);
    EXPECT_NEAR(l_vPosition.z, 50.0f, 1e-5f);
    const Vector l_vForward = RotateVectorByQuaternion(m_pView->ViewCamera->GetOrientation(), Vector{0, 0, -1});
    EXPECT_NEAR(l_vForward.z, -1.0f, 1e-6f);
}

// The pad's digits arrive as 96 plus the digit, so 104 is 8, 99 is 3 and 101 is 5. The steps build
// on each other, and their order matters for the expected numbers.
TEST_F(AreaViewCamera, NumericPadKeysStepTheCamera)
{
    UseScene(std::make_unique<LayeredScene>(std::vector<Surface>{}));
    LookDownAt(Vector{20.0f, 20.0f, 0.0f}, 50.0f);
    m_pView->ViewKeyDown(nullptr, 104, Qt::KeypadModifier);
    EXPECT_NEAR(m_pView->CameraTarget.y, 21.25f, 1e-4f) << "8 pans forward";
    m_pView->ViewKeyDown(nullptr, 99, Qt::KeypadModifier);
    EXPECT_NEAR(m_pView->CameraPitch, 3.0f, 1e-4f) << "3 pitches down";
    // The target lies on the ground, so the way along the axis is still 50 after the pitch step:
    // 50 - 50 / 20 = 47.5.
    m_pView->ViewKeyDown(nullptr, 107, Qt::KeypadModifier);
    EXPECT_NEAR(m_pView->CameraDistance, 47.5f, 1e-3f) << "+ zooms in";
    bool l_bHandled = false;
    m_pView->ViewWheelDown(nullptr, Qt::NoModifier, l_bHandled, QPoint());
    EXPECT_TRUE(l_bHandled);
    EXPECT_GT(m_pView->CameraDistance, 47.5f) << "the wheel turned down zooms out";
    m_pView->ViewKeyDown(nullptr, 101, Qt::KeypadModifier);
    EXPECT_EQ(m_pView->CameraTarget, (Vector{0.0f, 0.0f, 0.0f})) << "5 re-centres";
}

// ---- The ground test ----

struct GroundCase {
    const char* m_pName;
    std::vector<Surface> m_surfaces;
    bool m_bGroundOnly;
    int m_nTag;
    // 0 when nothing is hit, 1 for a point on the ground, 2 for an object that carries the tag.
    int m_nAnswer;
    // Compared with the returned point for answer 1 and with the view's HitInfo for answer 2; not
    // looked at for answer 0.
    float m_fZ;
};
void PrintTo(const GroundCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class GroundHitTable : public StandaloneView, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundHitTable, FindsWhereAnObjectCanStandAndRestoresTheStaticTests)
{
    const GroundCase& r_case = GetParam();
    UseScene(std::make_unique<LayeredScene>(r_case.m_surfaces));
    // No surface lies at 99, so an answer of 1 that left the point unwritten would fail the height
    // check.
    Vector l_vPoint{99.0f, 99.0f, 99.0f};
    const int l_nAnswer =
        m_pView->GroundHit(Vector{4.0f, 6.0f, 500.0f}, Vector{4.0f, 6.0f, -100.0f}, r_case.m_nTag, r_case.m_bGroundOnly,
                           l_vPoint);
    EXPECT_EQ(l_nAnswer, r_case.m_nAnswer);
    if (r_case.m_nAnswer == 1) {
        EXPECT_NEAR(l_vPoint.z, r_case.m_fZ, 1e-4f);
    } else if (r_case.m_nAnswer == 2) {
        EXPECT_NEAR(m_pView->HitInfo->m_vHitPoint.z, r_case.m_fZ, 1e-4f) << "the tagged model's top";
    }
    // The mesh switch starts at 0 and this scene hides meshes while it is 0. The cases that end on
    // a mesh therefore need GroundHit to turn it on, and these checks make sure it is put back.
    EXPECT_EQ(ConsoleInt("hitcheck_static_bsp_parts"), 1);
    EXPECT_EQ(ConsoleInt("hitcheck_static_trimesh_parts"), 0);
}

const Surface kFloorWalk{Surface::kWalkmesh, 0.0f, kWalkable, 0};
const Surface kFloorMesh{Surface::kMesh, 0.0f, kWalkable, 0};
const Surface kTable{Surface::kObject, 1.0f, 0, 9};

// A walkmesh hit on the slab is not walkable, so the height comes from the first mesh hit, 2, or
// is -1 without meshes; both still answer 1. On walkable ground the lowest mesh counts if it is
// not below the walkmesh: with the walkmesh at 0 and meshes at 3 and 0.5 the answer is 0.5. With
// the walkmesh at 1 and the lowest mesh at 0, the walkmesh is kept.
INSTANTIATE_TEST_SUITE_P(
    GroundHit, GroundHitTable,
    ::testing::Values(
        GroundCase{"NothingUnderTheRay", {}, true, 0, 0, 0.0f},
        GroundCase{"GroundOnlyPassesTheTableToTheFloor", {kFloorWalk, kFloorMesh, kTable}, true, 0, 1, 0.0f},
        GroundCase{"ObjectsAllowedWithTag9StandOnTheTable", {kFloorWalk, kFloorMesh, kTable}, false, 9, 2, 1.0f},
        GroundCase{"AnotherTagGoesOnToTheFloor", {kFloorWalk, kFloorMesh, kTable}, false, 1, 1, 0.0f},
        GroundCase{"NotWalkableGivesTheFirstMeshHit",
                   {{Surface::kWalkmesh, 2.0f, kSlabMaterial, 0}, {Surface::kMesh, 2.0f, kSlabMaterial, 0}, kFloorMesh},
                   true, 0, 1, 2.0f},
        GroundCase{"NotWalkableWithoutMeshesGivesMinusOne", {{Surface::kWalkmesh, 2.0f, kSlabMaterial, 0}}, true, 0, 1,
                   -1.0f},
        GroundCase{"TheLowestMeshAboveTheWalkmeshWins",
                   {kFloorWalk, {Surface::kMesh, 3.0f, kWalkable, 0}, {Surface::kMesh, 0.5f, kWalkable, 0}}, true, 0,
                   1, 0.5f},
        GroundCase{"AMeshAtTheWalkmeshHeightWins",
                   {{Surface::kWalkmesh, 1.0f, kWalkable, 0}, {Surface::kMesh, 1.0f, kWalkable, 0}}, true, 0, 1, 1.0f},
        GroundCase{"TheWalkmeshAboveTheLowestMeshIsKept",
                   {{Surface::kWalkmesh, 1.0f, kWalkable, 0}, {Surface::kMesh, 3.0f, kWalkable, 0}, kFloorMesh}, true,
                   0, 1, 1.0f}),
    [](const ::testing::TestParamInfo<GroundCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- The cursor point ----

using PasteInstancesCursor = StandaloneView;

TEST_F(PasteInstancesCursor, ALevelRayOverTheSkyGivesTheCameraPosition)
{
    UseScene(std::make_unique<LayeredScene>(std::vector<Surface>{}));
    // The view axis runs level (its z component is exactly 0 in this turn).
    m_pView->ViewCamera->SetOrientation(Quaternion{0.5f, 0.5f, 0.5f, 0.5f});
    // This turn points the view along -x. Such a ray never comes down to z = 0, so there is no
    // ground point to work out, and the camera's own position is the answer.
    m_pView->ViewCamera->SetPosition(7.0f, 8.0f, 9.0f);
    m_pView->UpdateCursorPoint(320, 240);
    EXPECT_EQ(m_pView->CursorPoint, (Vector{7.0f, 8.0f, 9.0f}));
    // Looking down, the sky misses and the ray's point on z = 0 is taken.
    LookDownAt(Vector{3.0f, 4.0f, 0.0f}, 20.0f);
    m_pView->UpdateCursorPoint(320, 240);
    EXPECT_NEAR(m_pView->CursorPoint.x, 3.0f, 1e-3f);
    EXPECT_NEAR(m_pView->CursorPoint.y, 4.0f, 1e-3f);
    EXPECT_NEAR(m_pView->CursorPoint.z, 0.0f, 1e-4f);
}

// ---- Display switches ----

using CameraPaneSwitches = StandaloneView;

TEST_F(CameraPaneSwitches, ShadowsRebuildTheStaticLightingOnceAndNotAfterRefresh)
{
    auto l_pOwn = std::make_unique<qdv::test::RecordingScene>();
    // Ownership moves to the fixture on the next line; this pointer stays good for reading the
    // counter until TearDown.
    qdv::test::RecordingScene* l_pScene = l_pOwn.get();
    UseScene(std::move(l_pOwn));
    m_options.DisplayShadows = 0;
    m_pView->miDisplayShadowsClick();
    EXPECT_EQ(m_options.DisplayShadows, 1);
    EXPECT_EQ(l_pScene->m_nRebuilds, 1);
    m_pView->miDisplayShadowsClick();
    EXPECT_EQ(m_options.DisplayShadows, 0);
    m_pView->miDisplayShadowsClick();
    EXPECT_EQ(l_pScene->m_nRebuilds, 1) << "switched on a second time";

    // Shadows are on at this point, after three clicks. Clearing the flag makes the lighting count
    // as not built, so Refresh has to build it.
    m_pView->ShadowsPrepared = false;
    m_pView->miRefreshClick();
    EXPECT_EQ(l_pScene->m_nRebuilds, 2);
    // Off and on again: the second click would raise the count to 3 if Refresh had not marked the
    // lighting as built.
    m_pView->miDisplayShadowsClick();
    m_pView->miDisplayShadowsClick();
    EXPECT_EQ(l_pScene->m_nRebuilds, 2) << "Refresh built it already";
}

TEST_F(CameraPaneSwitches, GridAndAreaLightingFlipTheirPreferencesAndTheHeadLight)
{
    m_options.DisplayGrid = 0;
    m_pView->miDisplayGridClick();
    EXPECT_EQ(m_options.DisplayGrid, 1);
    m_pView->miDisplayGridClick();
    EXPECT_EQ(m_options.DisplayGrid, 0);
    m_options.UseAreaLighting = 0;
    m_pView->miUseAreaLightingClick();
    EXPECT_EQ(m_options.UseAreaLighting, 1);
    // The head light is the reverse of the preference: off while the area's lights are used, on
    // again without them.
    EXPECT_EQ(GetHeadlightState(), 0) << "only the area's own lights";
    m_pView->miUseAreaLightingClick();
    EXPECT_EQ(m_options.UseAreaLighting, 0);
    EXPECT_EQ(GetHeadlightState(), 1);
}

TEST_F(CameraPaneSwitches, APanelOfZeroHeightGivesTheCameraAViewportOnePixelHigh)
{
    // A height of 0 would leave the width to height ratio of the projection undefined.
    m_pView->GLPanel->resize(200, 0);
    m_pView->GLPanelResize();
    EXPECT_EQ(m_pView->ViewCamera->GetViewportHeight(), 1);
}

}  // namespace groundcamera_test
