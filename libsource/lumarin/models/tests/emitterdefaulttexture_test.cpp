// Emitters whose model names no texture take the engine's default particle texture; those naming
// one keep it, and with no default set a texture-less emitter stays without.
#include <gtest/gtest.h>

#include <string>

#include "emitterfixture.h"
#include "lumarin/material.h"
#include "lumarin/texture.h"

namespace emitterdefaulttexture_test {

struct TextureCase {
    const char* m_pName;
    const char* m_pDefault;
    const char* m_pLines;
    // Empty means slot 0 is expected to hold no texture, since the test turns a null texture into
    // an empty string.
    const char* m_pDrawn;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextureCase; without it a failing case prints as raw bytes.
void PrintTo(const TextureCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class EmitterDefaultTexture : public emitter_fixture::EmitterTest, public ::testing::WithParamInterface<TextureCase> {
protected:
    void TearDown() override
    {
        // The default is set through a static call and would outlast this test, so it is cleared
        // here, even after a failed assertion.
        Scene::SetDefaultParticleTexture("");
        EmitterTest::TearDown();
    }
};

TEST_P(EmitterDefaultTexture, TheEmitterDrawsWithItsOwnOrTheDefaultTexture)
{
    const TextureCase& r_case = GetParam();
    // Set before the object is built: the material is read straight afterwards, with no draw or
    // advance in between.
    Scene::SetDefaultParticleTexture(r_case.m_pDefault);
    PartEmitter* l_pEmitter = EmitterOf(MakeObject(std::string(" update Fountain\n") + r_case.m_pLines));
    ASSERT_NE(l_pEmitter, nullptr);
    ASSERT_NE(l_pEmitter->m_pMaterial, nullptr);
    CLumTexture* l_pTexture = l_pEmitter->m_pMaterial->GetSlot(0);
    const char* l_pDrawn = l_pTexture != nullptr ? l_pTexture->GetName() : nullptr;
    // A std::string must not be built from a null pointer; it also makes the comparison below go
    // by characters, not addresses.
    const std::string l_sDrawn = l_pDrawn != nullptr ? l_pDrawn : "";
    EXPECT_EQ(l_sDrawn, r_case.m_pDrawn);
}

INSTANTIATE_TEST_SUITE_P(Textures, EmitterDefaultTexture,
                         ::testing::Values(TextureCase{"NoneTakesTheDefault", "fxpa_dot02", "", "fxpa_dot02"},
                                           TextureCase{"NullTakesTheDefault", "fxpa_dot02", " texture NULL\n",
                                                       "fxpa_dot02"},
                                           TextureCase{"OwnIsKept", "fxpa_dot02", " texture fxpa_ring\n", "fxpa_ring"},
                                           TextureCase{"NoDefaultLeavesItBare", "", "", ""}),
                         [](const ::testing::TestParamInfo<TextureCase>& a_info) { return a_info.param.m_pName; });

}  // namespace emitterdefaulttexture_test
