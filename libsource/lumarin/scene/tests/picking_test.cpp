// Picking: the scene's hit check over generated quads stacked along a vertical segment, the static
// part test of a generated tile with its two console switches, and the camera's pick through a
// fixed camera onto those quads (no GL: the camera keeps its own viewport).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/hitinfo.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"

namespace picking_test {

const Vector kNoPoint{-99.0f, -99.0f, -99.0f};
// The quad of an object at the origin lies at height 1, facing up.
constexpr float kQuadHeight = 1.0f;
// The near object stands this high above the far one.
constexpr float kNearLift = 3.0f;

void ExpectNear(const Vector& a_actual, const Vector& a_expected, const char* a_pWhat)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, 1e-4f) << a_pWhat;
    EXPECT_NEAR(a_actual.y, a_expected.y, 1e-4f) << a_pWhat;
    EXPECT_NEAR(a_actual.z, a_expected.z, 1e-4f) << a_pWhat;
}

class PickingTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        Install(testsupport::MakeQuadModel("plainquad"));
        for (const auto& r_kind : {std::pair<const char*, uint8_t>{"doorquad", Model::kClassDoor},
                                   {"effectquad", Model::kClassEffect},
                                   {"characterquad", Model::kClassCharacter}}) {
            Model* l_pMade = testsupport::MakeQuadModel(r_kind.first);
            l_pMade->m_nClassification = r_kind.second;
            Install(l_pMade);
        }
        m_pScene = std::make_unique<Scene>();
    }
    void TearDown() override
    {
        m_objects.clear();
        m_pScene.reset();
        RunConsoleCommand("hitcheck_static_bsp_parts 1");
        RunConsoleCommand("hitcheck_static_trimesh_parts 0");
        GobTest::TearDown();
    }

    // An object of the model in the scene, its quad at kQuadHeight + a_fLift above (x, y).
    Gob* Place(const char* a_pModel, float a_fX, float a_fY, float a_fLift)
    {
        Gob* l_pObject = NewGob(a_pModel, nullptr, nullptr);
        EXPECT_NE(l_pObject, nullptr) << a_pModel;
        if (l_pObject == nullptr) {
            return nullptr;
        }
        m_objects.emplace_back(l_pObject);
        l_pObject->SetPosition(a_fX, a_fY, a_fLift);
        l_pObject->SetScene(m_pScene.get());
        return l_pObject;
    }

    std::unique_ptr<Scene> m_pScene;
    std::vector<std::unique_ptr<Gob>> m_objects;
};

// Two quads on one vertical segment: the near one kNearLift above the far one. Each case changes
// the near object or the request and names the answer.
enum class Answer { kNear, kFar, kNone };

struct CheckCase {
    const char* m_pName;
    // The near object's model.
    const char* m_pNearModel = "plainquad";
    // The near object enters the scene first; else after the far one.
    bool m_bNearFirst = true;
    float m_fNearDoorAlpha = 1.0f;
    float m_fNearColorAlpha = 1.0f;
    bool m_bExcludeNear = false;
    bool m_bExcludeFar = false;
    int32_t m_nStaticOnly = 0;
    uint8_t m_nSkipCharacters = 0;
    // The segment runs up from below: both quads face away from it.
    bool m_bUpwards = false;
    Answer m_answer = Answer::kNear;
};

void PrintTo(const CheckCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

CheckCase Case(const char* a_pName, Answer a_answer)
{
    CheckCase l_case;
    l_case.m_pName = a_pName;
    l_case.m_answer = a_answer;
    return l_case;
}

std::vector<CheckCase> CheckCases()
{
    std::vector<CheckCase> l_cases;
    l_cases.push_back(Case("near first", Answer::kNear));
    l_cases.push_back(Case("near last", Answer::kNear));
    l_cases.back().m_bNearFirst = false;
    l_cases.push_back(Case("from below", Answer::kNone));
    l_cases.back().m_bUpwards = true;
    l_cases.push_back(Case("static only", Answer::kNone));
    l_cases.back().m_nStaticOnly = 1;
    l_cases.push_back(Case("near excluded", Answer::kFar));
    l_cases.back().m_bExcludeNear = true;
    l_cases.push_back(Case("both excluded", Answer::kNone));
    l_cases.back().m_bExcludeNear = true;
    l_cases.back().m_bExcludeFar = true;
    l_cases.push_back(Case("near alpha 0", Answer::kFar));
    l_cases.back().m_fNearColorAlpha = 0.0f;
    l_cases.push_back(Case("near alpha 0.1", Answer::kNear));
    l_cases.back().m_fNearColorAlpha = 0.1f;
    l_cases.push_back(Case("door alpha 0.25", Answer::kFar));
    l_cases.back().m_pNearModel = "doorquad";
    l_cases.back().m_fNearDoorAlpha = 0.25f;
    l_cases.push_back(Case("door alpha 0.3", Answer::kNear));
    l_cases.back().m_pNearModel = "doorquad";
    l_cases.back().m_fNearDoorAlpha = 0.3f;
    l_cases.push_back(Case("near effect", Answer::kFar));
    l_cases.back().m_pNearModel = "effectquad";
    l_cases.push_back(Case("near character", Answer::kNear));
    l_cases.back().m_pNearModel = "characterquad";
    l_cases.push_back(Case("near character skipped", Answer::kFar));
    l_cases.back().m_pNearModel = "characterquad";
    l_cases.back().m_nSkipCharacters = 1;
    return l_cases;
}

class HitCheckCase : public PickingTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(HitCheckCase, AnswersTheNearestObjectTheRequestLetsThrough)
{
    const CheckCase& r_case = GetParam();
    Gob* l_pNear = nullptr;
    Gob* l_pFar = nullptr;
    if (r_case.m_bNearFirst) {
        l_pNear = Place(r_case.m_pNearModel, 0.0f, 0.0f, kNearLift);
        l_pFar = Place("plainquad", 0.0f, 0.0f, 0.0f);
    }
    else {
        l_pFar = Place("plainquad", 0.0f, 0.0f, 0.0f);
        l_pNear = Place(r_case.m_pNearModel, 0.0f, 0.0f, kNearLift);
    }
    ASSERT_NE(l_pNear, nullptr);
    ASSERT_NE(l_pFar, nullptr);
    // A model-less object in the list is tested and never hit.
    Gob l_bare("bare");
    l_bare.SetScene(m_pScene.get());
    l_pNear->m_fDoorAlpha = r_case.m_fNearDoorAlpha;
    l_pNear->SetColorShift(1.0f, 1.0f, 1.0f, r_case.m_fNearColorAlpha, 0);

    CHitInfo l_request(r_case.m_nStaticOnly, kHitSurfacesButTriggers, 0);
    l_request.m_nSkipCharacters = r_case.m_nSkipCharacters;
    if (r_case.m_bExcludeNear) {
        l_request.m_excludedObjects.Add(l_pNear);
    }
    if (r_case.m_bExcludeFar) {
        l_request.m_excludedObjects.Add(l_pFar);
    }
    // An answer left over from an earlier check must not survive a miss.
    l_request.m_hitObject.Assign(l_pFar);

    Vector l_start{0.5f, 0.25f, 10.0f};
    Vector l_end{0.5f, 0.25f, -10.0f};
    if (r_case.m_bUpwards) {
        std::swap(l_start, l_end);
    }
    Vector l_point = kNoPoint;
    const int l_nKind = m_pScene->HitCheck(l_start, l_end, &l_point, &l_request);
    l_bare.SetScene(nullptr);

    if (r_case.m_answer == Answer::kNone) {
        EXPECT_EQ(l_nKind, CHitInfo::kResultNothing);
        EXPECT_EQ(l_request.m_nResultKind, CHitInfo::kResultNothing);
        EXPECT_EQ(l_request.m_hitObject.Get(), nullptr);
        ExpectNear(l_point, kNoPoint, "out point");
        return;
    }
    Gob* l_pExpected = r_case.m_answer == Answer::kNear ? l_pNear : l_pFar;
    const float l_fHeight = kQuadHeight + (r_case.m_answer == Answer::kNear ? kNearLift : 0.0f);
    EXPECT_EQ(l_nKind, CHitInfo::kResultObject);
    EXPECT_EQ(l_request.m_nResultKind, CHitInfo::kResultObject);
    EXPECT_EQ(l_request.m_hitObject.Get(), static_cast<CLumObject*>(l_pExpected));
    ExpectNear(l_point, Vector{0.5f, 0.25f, l_fHeight}, "out point");
    ExpectNear(l_request.m_vHitPoint, Vector{0.5f, 0.25f, l_fHeight}, "hit point");
    EXPECT_STREQ(l_request.m_pPartName, "quad");
}

// A case's name as a test name.
template <class T>
std::string CaseName(const ::testing::TestParamInfo<T>& a_info)
{
    std::string l_sName = a_info.param.m_pName;
    for (char& r_c : l_sName) {
        if (!std::isalnum(static_cast<unsigned char>(r_c))) {
            r_c = '_';
        }
    }
    return l_sName;
}

INSTANTIATE_TEST_SUITE_P(Picking, HitCheckCase, ::testing::ValuesIn(CheckCases()), CaseName<CheckCase>);

TEST_F(PickingTest, WithoutARequestTheDefaultOneIsResetForEveryCheck)
{
    Place("plainquad", 0.0f, 0.0f, 0.0f);
    Vector l_point = kNoPoint;
    EXPECT_EQ(m_pScene->HitCheck({0.5f, 0.25f, 10.0f}, {0.5f, 0.25f, -10.0f}, &l_point, nullptr),
              CHitInfo::kResultObject);
    ExpectNear(l_point, Vector{0.5f, 0.25f, kQuadHeight}, "out point");
    // The miss beside the quad must not answer the kind of the hit before it.
    l_point = kNoPoint;
    EXPECT_EQ(m_pScene->HitCheck({5.0f, 5.0f, 10.0f}, {5.0f, 5.0f, -10.0f}, &l_point, nullptr),
              CHitInfo::kResultNothing);
    ExpectNear(l_point, kNoPoint, "out point");
    EXPECT_EQ(m_pScene->HitCheck({0.5f, 0.25f, 10.0f}, {0.5f, 0.25f, -10.0f}, nullptr, nullptr),
              CHitInfo::kResultObject);
}

// The static parts of a generated tile placed in the world: its visible floor mesh and its
// walkmesh at their own heights.
struct StaticCase {
    const char* m_pName;
    int m_nMeshSwitch;
    int m_nWalkmeshSwitch;
    float m_fFloorHeight;
    float m_fWalkmeshHeight;
    // The part hit, null for none.
    const char* m_pHitPart;
};

void PrintTo(const StaticCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class StaticPartsCase : public PickingTest, public ::testing::WithParamInterface<StaticCase> {};

TEST_P(StaticPartsCase, TheSwitchesChooseWhatIsTestedAndTheNearerPartWins)
{
    const StaticCase& r_case = GetParam();
    Install(testsupport::MakeTileModel("tilemodel"));
    Model* l_pModel = FindOrLoadModel("tilemodel");
    ASSERT_NE(l_pModel, nullptr);
    std::unique_ptr<Part> l_pTile(BuildPartTree(l_pModel->m_pRoot, nullptr));
    ASSERT_NE(l_pTile, nullptr);
    PartTriMesh* l_pFloor = nullptr;
    Part* l_pWalkmesh = nullptr;
    for (int32_t i = 0; i < l_pTile->m_children.Num(); ++i) {
        Part* l_pChild = l_pTile->m_children[i];
        if (l_pChild->AsAABB() != nullptr) {
            l_pWalkmesh = l_pChild;
        }
        else if (l_pChild->AsTriMesh() != nullptr) {
            l_pFloor = l_pChild->AsTriMesh();
        }
    }
    ASSERT_NE(l_pFloor, nullptr);
    ASSERT_NE(l_pWalkmesh, nullptr);
    // Static parts hold world values.
    l_pFloor->m_position = Vector{0.0f, 0.0f, r_case.m_fFloorHeight};
    l_pWalkmesh->m_position = Vector{0.0f, 0.0f, r_case.m_fWalkmeshHeight};
    RunConsoleCommand(("hitcheck_static_trimesh_parts " + std::to_string(r_case.m_nMeshSwitch)).c_str());
    RunConsoleCommand(("hitcheck_static_bsp_parts " + std::to_string(r_case.m_nWalkmeshSwitch)).c_str());

    List<PartTriMesh*> l_meshes;
    l_meshes.Add(l_pFloor);
    CHitInfo l_request(0, kHitSurfacesButTriggers, 0);
    const Vector l_start{0.5f, 0.25f, 10.0f};
    Vector l_end{0.5f, 0.25f, -10.0f};
    const int l_nHit = Scene::TestStaticParts(l_meshes, l_pWalkmesh, l_start, l_end, &l_request);
    if (r_case.m_pHitPart == nullptr) {
        EXPECT_EQ(l_nHit, 0);
        ExpectNear(l_end, Vector{0.5f, 0.25f, -10.0f}, "end");
        return;
    }
    EXPECT_EQ(l_nHit, 1);
    EXPECT_STREQ(l_request.m_pPartName, r_case.m_pHitPart);
    const float l_fHeight =
        std::string(r_case.m_pHitPart) == "floor" ? r_case.m_fFloorHeight : r_case.m_fWalkmeshHeight;
    ExpectNear(l_end, Vector{0.5f, 0.25f, l_fHeight}, "end");

    // The object stage goes on with the shortened segment: an object below the static part is not
    // reached, one above it is.
    Place("plainquad", 0.0f, 0.0f, l_fHeight - 2.0f * kQuadHeight);
    Vector l_objectEnd = l_end;
    EXPECT_EQ(Scene::TestObjects(m_pScene.get(), l_start, l_objectEnd, &l_request), nullptr);
    Gob* l_pAbove = Place("plainquad", 0.0f, 0.0f, l_fHeight + 1.0f);
    EXPECT_EQ(Scene::TestObjects(m_pScene.get(), l_start, l_objectEnd, &l_request), l_pAbove);
    ExpectNear(l_objectEnd, Vector{0.5f, 0.25f, l_fHeight + 1.0f + kQuadHeight}, "object end");
}

INSTANTIATE_TEST_SUITE_P(Picking, StaticPartsCase,
                         ::testing::Values(StaticCase{"walkmesh only by default", 0, 1, 3.0f, 2.0f, "walkmesh"},
                                           StaticCase{"meshes instead of walkmesh", 1, 0, 2.0f, 3.0f, "floor"},
                                           StaticCase{"both, the mesh nearer", 1, 1, 3.0f, 2.0f, "floor"},
                                           StaticCase{"both, the walkmesh nearer", 1, 1, 2.0f, 3.0f, "walkmesh"},
                                           StaticCase{"neither", 0, 0, 3.0f, 2.0f, nullptr}),
                         CaseName<StaticCase>);

// A camera 20 above the quads, looking straight down, with its own viewport of 800 x 600.
class CameraPick : public PickingTest {
protected:
    void SetUp() override
    {
        PickingTest::SetUp();
        m_camera.SetViewport(0, 0, 800, 600);
        m_camera.SetNearFar(0.1f, 100.0f);
        m_camera.SetPosition(0.5f, 0.5f, 20.0f);
    }
    void TearDown() override
    {
        m_camera.SetScene(nullptr);
        PickingTest::TearDown();
    }

    Camera m_camera{"picker"};
};

TEST_F(CameraPick, ScreenPointsAnswerTheObjectUnderThemThroughTheScenesHitCheck)
{
    Vector l_point = kNoPoint;
    CHitInfo l_request(0, kHitSurfacesButTriggers, 0);
    EXPECT_EQ(m_camera.Pick(400, 300, &l_point, &l_request), 0) << "no scene";

    Gob* l_pCentre = Place("plainquad", 0.0f, 0.0f, 0.0f);
    Gob* l_pAside = Place("plainquad", 5.0f, 0.0f, 2.0f);
    m_camera.SetScene(m_pScene.get());

    // The viewport's centre looks straight down onto the quad below the camera.
    EXPECT_EQ(m_camera.Pick(400, 300, &l_point, &l_request), CHitInfo::kResultObject);
    EXPECT_EQ(l_request.m_hitObject.Get(), static_cast<CLumObject*>(l_pCentre));
    ExpectNear(l_point, Vector{0.5f, 0.5f, kQuadHeight}, "centre");

    // The pixel of the other quad's middle, from the camera's projection, answers that quad near
    // its middle.
    const Vector l_pixel = m_camera.WorldToScreen(Vector{5.5f, 0.5f, 2.0f + kQuadHeight}, 0);
    const int32_t l_nX = static_cast<int32_t>(std::lround(l_pixel.x));
    const int32_t l_nY = static_cast<int32_t>(std::lround(l_pixel.y));
    ASSERT_GT(l_nX, 400);
    l_request.Set(0, kHitSurfacesButTriggers, 0);
    EXPECT_EQ(m_camera.Pick(l_nX, l_nY, &l_point, &l_request), CHitInfo::kResultObject);
    EXPECT_EQ(l_request.m_hitObject.Get(), static_cast<CLumObject*>(l_pAside));
    EXPECT_NEAR(l_point.x, 5.5f, 0.05f);
    EXPECT_NEAR(l_point.y, 0.5f, 0.05f);
    EXPECT_NEAR(l_point.z, 2.0f + kQuadHeight, 1e-4f);

    // The request reaches the scene unchanged: the excluded quad is seen through.
    l_request.Set(0, kHitSurfacesButTriggers, 0);
    l_request.m_excludedObjects.Add(l_pCentre);
    l_point = kNoPoint;
    EXPECT_EQ(m_camera.Pick(400, 300, &l_point, &l_request), CHitInfo::kResultNothing);
    ExpectNear(l_point, kNoPoint, "excluded");

    // Between the quads nothing is hit, without a request too.
    EXPECT_EQ(m_camera.Pick(700, 300, &l_point, nullptr), CHitInfo::kResultNothing);
    ExpectNear(l_point, kNoPoint, "between");
}

TEST_F(CameraPick, AnOrthographicPickRunsStraightDownFromThePixelsPlace)
{
    Gob* l_pQuad = Place("plainquad", 0.0f, 0.0f, 0.0f);
    m_camera.SetScene(m_pScene.get());
    m_camera.SetFieldOfView(0.0f);
    m_camera.SetPosition(0.0f, 0.0f, 20.0f);
    // Before any render the view is 1 unit high: pixel (300, 150) lies over (0.5008, 0.2508).
    CHitInfo l_request(0, kHitSurfacesButTriggers, 0);
    Vector l_point = kNoPoint;
    EXPECT_EQ(m_camera.Pick(300, 150, &l_point, &l_request), CHitInfo::kResultObject);
    EXPECT_EQ(l_request.m_hitObject.Get(), static_cast<CLumObject*>(l_pQuad));
    ExpectNear(l_point, Vector{300.5f / 600.0f, 150.5f / 600.0f, kQuadHeight}, "hit");
    // Pixels outside the viewport cast nothing.
    EXPECT_EQ(m_camera.Pick(800, 150, &l_point, &l_request), CHitInfo::kResultNothing);
}

}  // namespace picking_test
