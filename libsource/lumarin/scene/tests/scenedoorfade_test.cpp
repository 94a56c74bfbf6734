// The game client's door fade: a door between the camera and the focus fades out at 3.333 per
// second down to 0.25, one on the focus's side comes back up to 1, a camera inside the box fades
// the door whatever the focus, other objects and the editor leave every fade alone.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/lumhost.h"
#include "lumarin/scene.h"

namespace scenedoorfade_test {

class DoorFadeTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        Model* l_pDoor = testsupport::MakeQuadModel("doorquad");
        l_pDoor->m_nClassification = Model::kClassDoor;
        Install(l_pDoor);
        Install(testsupport::MakeQuadModel("plainquad"));
        m_pScene = std::make_unique<Scene>();
        m_pCamera = std::make_unique<Camera>("doorcam");
        SetCurrentCamera(m_pCamera.get());
        SetLumHostKind(LumHostKind::kClient);
        // The frame time before the clock first runs: 0.1 s.
        ResetEngineClock();
    }
    void TearDown() override
    {
        SetLumHostKind(LumHostKind::kEditor);
        SetCurrentCamera(nullptr);
        m_objects.clear();
        m_pCamera.reset();
        m_pScene.reset();
        GobTest::TearDown();
    }
    // An object of the model at the origin whose box is 2 wide (x), 0.2 deep (y) and 2 high.
    Gob* Place(const char* a_pModel)
    {
        Gob* l_pObject = NewGob(a_pModel, nullptr, nullptr);
        EXPECT_NE(l_pObject, nullptr);
        if (l_pObject == nullptr) {
            return nullptr;
        }
        m_objects.emplace_back(l_pObject);
        l_pObject->SetPosition(0.0f, 0.0f, 0.0f);
        l_pObject->SetScene(m_pScene.get());
        l_pObject->m_vBoundsMin = {-1.0f, -0.1f, 0.0f};
        l_pObject->m_vBoundsMax = {1.0f, 0.1f, 2.0f};
        return l_pObject;
    }

    std::unique_ptr<Scene> m_pScene;
    std::unique_ptr<Camera> m_pCamera;
    std::vector<std::unique_ptr<Gob>> m_objects;
};

struct FadeCase {
    const char* name;
    Vector camera;
    Vector focus;
    // The fade after each of four frames of 0.1 s, starting from 1.
    std::vector<float> fades;
};

void PrintTo(const FadeCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.name; }

class DoorFadeCaseTest : public DoorFadeTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(DoorFadeCaseTest, FadesByTheSideTheCameraSeesTheDoorFrom)
{
    Gob* l_pDoor = Place("doorquad");
    ASSERT_NE(l_pDoor, nullptr);
    m_pCamera->m_position = GetParam().camera;
    m_pScene->SetFocus(GetParam().focus);
    std::vector<float> l_fades;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_pScene->FadeDoors(), Gob::GetRegistry().Num());
        l_fades.push_back(l_pDoor->m_fDoorAlpha);
    }
    ASSERT_EQ(l_fades.size(), GetParam().fades.size());
    for (size_t i = 0; i < l_fades.size(); ++i) {
        EXPECT_FLOAT_EQ(l_fades[i], GetParam().fades[i]) << "frame " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, DoorFadeCaseTest,
    ::testing::Values(
        // 1 - 0.3333333 per frame, held at 0.25 from the third frame on.
        FadeCase{"DoorBetweenCameraAndFocus", {0.0f, -5.0f, 1.0f}, {0.0f, 5.0f, 0.0f},
                 {0.6666667f, 0.3333334f, 0.25f, 0.25f}},
        FadeCase{"FocusOnTheCamerasSide", {0.0f, -5.0f, 1.0f}, {0.0f, -3.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
        // Taken at the box centre's height, a camera over the door is inside its box.
        FadeCase{"CameraInsideTheBox", {0.5f, 0.0f, 9.0f}, {0.0f, -3.0f, 0.0f},
                 {0.6666667f, 0.3333334f, 0.25f, 0.25f}}),
    [](const ::testing::TestParamInfo<FadeCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(DoorFadeTest, AFadedDoorComesBackWhenTheFocusMovesToTheCamerasSide)
{
    Gob* l_pDoor = Place("doorquad");
    ASSERT_NE(l_pDoor, nullptr);
    l_pDoor->m_fDoorAlpha = 0.25f;
    m_pCamera->m_position = {0.0f, -5.0f, 1.0f};
    m_pScene->SetFocus({0.0f, -3.0f, 0.0f});
    m_pScene->FadeDoors();
    EXPECT_FLOAT_EQ(l_pDoor->m_fDoorAlpha, 0.5833333f);
    m_pScene->FadeDoors();
    m_pScene->FadeDoors();
    EXPECT_FLOAT_EQ(l_pDoor->m_fDoorAlpha, 1.0f);
}

TEST_F(DoorFadeTest, OnlyDoorsInTheClientFade)
{
    Gob* l_pPlain = Place("plainquad");
    Gob* l_pDoor = Place("doorquad");
    ASSERT_NE(l_pPlain, nullptr);
    ASSERT_NE(l_pDoor, nullptr);
    m_pCamera->m_position = {0.0f, -5.0f, 1.0f};
    m_pScene->SetFocus({0.0f, 5.0f, 0.0f});
    m_pScene->FadeDoors();
    EXPECT_EQ(l_pPlain->m_fDoorAlpha, 1.0f);
    EXPECT_LT(l_pDoor->m_fDoorAlpha, 1.0f);
    SetLumHostKind(LumHostKind::kEditor);
    l_pDoor->m_fDoorAlpha = 1.0f;
    m_pScene->FadeDoors();
    EXPECT_EQ(l_pDoor->m_fDoorAlpha, 1.0f);
}

}  // namespace scenedoorfade_test
