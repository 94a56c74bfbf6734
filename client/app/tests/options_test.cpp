// The options object's setters: clamps, what they pass on, and the camera mode's feedback.
#include <cmath>
#include <limits>

#include "clientfixture.h"
#include "lumarin/engineswitches.h"
#include "lumarin/grass.h"
#include "lumarin/lumhost.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"

namespace qdv::test {
namespace {

// Calls the setters of an options object and checks the value it keeps, the engine switch, scene
// or area that receives it, and the feedback it raises. GoogleTest builds a new fixture for each
// test, so the object starts fresh, but the engine switches and the host kind lie outside it. A
// test that changes those has to put them back or leave them off, or later tests in the same
// process would start from changed settings.
class ClientOptionsTest : public ClientTest {
protected:
    CQDClientOptions m_options;
};

TEST_F(ClientOptionsTest, GrassDistanceIsClampedAndNotANumberTakesTheNearest)
{
    // The accepted range is 900 to 30000. Not-a-number compares false with everything, so it needs
    // its own row: a clamp can let it through, depending on how its comparisons are written.
    const struct {
        float m_fIn;
        float m_fOut;
    } kCases[] = {{500.0f, 900.0f},
                  {900.0f, 900.0f},
                  {1234.5f, 1234.5f},
                  {40000.0f, 30000.0f},
                  {std::numeric_limits<float>::quiet_NaN(), 900.0f},
                  {-std::numeric_limits<float>::infinity(), 900.0f},
                  {std::numeric_limits<float>::infinity(), 30000.0f}};
    for (const auto& l_case : kCases) {
        m_options.SetGrassFarDistance(l_case.m_fIn);
        EXPECT_EQ(m_options.GetGrassFarDistance(), l_case.m_fOut) << l_case.m_fIn;
    }
}

TEST_F(ClientOptionsTest, AntiAliasingOutsideOneToFourBecomesOffAndAsksForNoMultisampling)
{
    ResetEngineSwitches();
    m_options.SetAntiAliasingMode(7);
    EXPECT_EQ(m_options.m_nAntiAliasingMode, 0);
    EXPECT_EQ(GetMultisampleLevel(), 0);
    m_options.SetAntiAliasingMode(2);
    EXPECT_EQ(m_options.m_nAntiAliasingMode, 2);
    // The valid 2 just before gives this check its worth: after the 7 the mode was already 0.
    m_options.SetAntiAliasingMode(-1);
    EXPECT_EQ(m_options.m_nAntiAliasingMode, 0);
    ResetEngineSwitches();
}

TEST_F(ClientOptionsTest, GrassFastGrassAndTessellationReachTheEngine)
{
    const LumHostKind l_eKind = GetLumHostKind();
    SetLumHostKind(LumHostKind::kClient);
    Scene* l_pScene = NewScene("options");
    // On first, then off, so the loop ends with the grass wind and tessellation switches at 0.
    for (const int32_t l_nOn : {1, 0}) {
        SCOPED_TRACE(l_nOn);
        m_options.SetGrass(l_nOn);
        EXPECT_EQ(m_options.m_bGrass, l_nOn);
        EXPECT_EQ(l_pScene->IsGrassEnabled(), l_nOn);
        // Fast grass is a flag, so 5 is kept as 1; tessellation below is a level, so 3 stays 3.
        m_options.SetFastGrass(l_nOn * 5);
        EXPECT_EQ(m_options.m_bFastGrass, l_nOn);
        EXPECT_EQ(IsSimpleGrassWind(), l_nOn != 0);
        m_options.SetTruform(l_nOn * 3);
        EXPECT_EQ(m_options.m_nTruform, l_nOn * 3);
        EXPECT_EQ(GetPNTrianglesLevel(), l_nOn * 3);
    }
    delete l_pScene;
    SetLumHostKind(l_eKind);
}

TEST_F(ClientOptionsTest, ShadowDetailAboveTwoIsIgnored)
{
    m_options.SetCreatureShadowDetail(3);
    EXPECT_EQ(m_options.m_nCreatureShadowDetail, 2);
    m_options.SetCreatureShadowDetail(1);
    EXPECT_EQ(m_options.m_nCreatureShadowDetail, 1);
    // Refused, not clamped: a clamp to 2 would give 2 here, but the 1 set before stays.
    m_options.SetCreatureShadowDetail(255);
    EXPECT_EQ(m_options.m_nCreatureShadowDetail, 1);
}

TEST_F(ClientOptionsTest, CameraModeChangesShowTheirFeedbackAndTheToggleReturns)
{
    // A reference, so it sees the entries that later calls add.
    const std::vector<uint16_t>& r_shown = Internal().m_aFeedbackShown;
    m_options.SetCameraMode(1);
    EXPECT_TRUE(r_shown.empty());
    m_options.SetCameraMode(2);
    ASSERT_EQ(r_shown.size(), 1u);
    EXPECT_EQ(r_shown.back(), 256);
    // From mode 2 the toggle goes back to 1, the mode held before it.
    m_options.ToggleCameraMode();
    EXPECT_EQ(m_options.m_nCameraMode, 1);
    EXPECT_EQ(r_shown.back(), 255);
    m_options.SetCameraMode(0);
    EXPECT_EQ(r_shown.back(), 258);
    // A mode of 3 is stored silently and is not a mode to return to.
    m_options.SetCameraMode(3);
    // The three are 256, 255 and 258; the switch to mode 3 added none.
    EXPECT_EQ(r_shown.size(), 3u);
    EXPECT_EQ(m_options.m_nCameraMode, 3);
    EXPECT_EQ(m_options.m_nLastCameraMode, 0);
}

TEST_F(ClientOptionsTest, AreaOptionsReachTheCurrentArea)
{
    // Without a module only the value is stored.
    m_options.SetSkyboxes(1);
    EXPECT_EQ(m_options.m_nSkyboxes, 1);
    App().CreateModule()->SetCurrentArea(new CQDCArea());
    CQDCArea* l_pArea = App().GetModule()->GetCurrentArea();
    m_options.SetSkyboxes(1);
    EXPECT_EQ(l_pArea->m_bSkybox, 1);
    m_options.SetSkyboxes(0);
    EXPECT_EQ(l_pArea->m_bSkybox, 0);
    m_options.SetSecondStoryTiles(2);
    EXPECT_EQ(l_pArea->m_nSecondStoryTiles, 2);
    m_options.SetShadowCastingLights(3);
    EXPECT_EQ(l_pArea->m_bLightingDirty, 0);
    m_options.SetShadowCastingLights(1);
    EXPECT_EQ(l_pArea->m_bLightingDirty, 1);
}

}  // namespace
}  // namespace qdv::test
