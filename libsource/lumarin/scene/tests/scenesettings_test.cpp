// The engine-wide settings an area makes: the global object slot forgets an object that dies, and
// the shadow values reach the shadow pass's opacity, light count and caster.
#include <gtest/gtest.h>

#include <memory>

#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/scene.h"
#include "lumarin/shadow.h"

namespace scenesettings_test {

TEST(SceneSettings, TheGlobalObjectSlotHoldsOneObjectUntilClearedOrGone)
{
    auto l_pFirst = std::make_unique<Gob>("first");
    Gob l_second("second");
    Scene::SetGlobalObject(l_pFirst.get());
    EXPECT_EQ(Scene::GetGlobalObject(), l_pFirst.get());
    l_pFirst.reset();
    EXPECT_EQ(Scene::GetGlobalObject(), nullptr) << "an object that died is gone from the slot";
    Scene::SetGlobalObject(&l_second);
    Scene::SetGlobalObject(nullptr);
    EXPECT_EQ(Scene::GetGlobalObject(), nullptr);
}

TEST(SceneSettings, ShadowValuesReachTheShadowPass)
{
    Scene l_scene;
    Gob l_caster("caster");
    l_scene.SetShadowValues(0.45f, 0.05f, 2, Vector{0.5f, 0.25f, 0.125f}, &l_caster);
    EXPECT_FLOAT_EQ(GetShadowOpacity(), 0.45f);
    EXPECT_FLOAT_EQ(Scene::GetShadowHighlightIntensity(), 0.05f);
    EXPECT_EQ(GetShadowLightCount(), 2);
    EXPECT_EQ(Scene::GetHalfDiffuseColor(), (Vector{0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(l_scene.GetShadowCaster(), &l_caster);
    l_scene.SetShadowValues(0.0f, 0.0f, 1, Vector{0.0f, 0.0f, 0.0f}, nullptr);
    EXPECT_EQ(l_scene.GetShadowCaster(), nullptr);
    ResetShadowState();
    SetShadowLightCount(1);
}

}  // namespace scenesettings_test
