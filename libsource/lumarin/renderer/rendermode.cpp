#include "lumarin/rendermode.h"

#include <initializer_list>

#include "lumarin/glcaps.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/texture.h"
#include "lumarin/vendorshaders.h"
#include "lumarin/vertexarrays.h"
#include "platform/gldispatch.h"

namespace rendermode_detail {

bool HasCapabilityBits(uint32_t a_nMask)
{
    return (GetGLCapabilityWord() & a_nMask) == a_nMask;
}

// Texture shaders configure units 0 to 3, so they need multitexture too.
bool HasTextureShaders()
{
    return HasCapabilityBits((1u << kGLCapMultitexture) | (1u << kGLCapTextureShader));
}

void ActiveTexture(GLenum a_nUnit)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (HasMultitexture() && l_gl.glActiveTextureARB != nullptr) {
        l_gl.glActiveTextureARB(a_nUnit);
    }
}

// One input of a general combiner's RGB portion.
void Input(GLenum a_nStage, GLenum a_nVariable, GLenum a_nRegister, GLenum a_nMapping, GLenum a_nUsage)
{
    qdv::gl::GL().glCombinerInputNV(a_nStage, GL_RGB, a_nVariable, a_nRegister, a_nMapping, a_nUsage);
}

// Where a general combiner's RGB portion writes A x B, C x D and their sum.
void Output(GLenum a_nStage, GLenum a_nProductAB, GLenum a_nProductCD, GLenum a_nSum)
{
    qdv::gl::GL().glCombinerOutputNV(a_nStage, GL_RGB, a_nProductAB, a_nProductCD, a_nSum, GL_NONE, GL_NONE, GL_FALSE,
                                     GL_FALSE, GL_FALSE);
}

void Final(GLenum a_nVariable, GLenum a_nRegister, GLenum a_nUsage = GL_RGB)
{
    qdv::gl::GL().glFinalCombinerInputNV(a_nVariable, a_nRegister, GL_UNSIGNED_IDENTITY_NV, a_nUsage);
}

void GeneralCombiners(GLint a_nCount)
{
    qdv::gl::GL().glCombinerParameteriNV(GL_NUM_GENERAL_COMBINERS_NV, a_nCount);
}

// Fogged texture times colour: rgb = secondary x (tex0 x primary) + (1 - secondary) x fog.
void ConfigureSkinned()
{
    GeneralCombiners(1);
    Input(GL_COMBINER0_NV, GL_VARIABLE_A_NV, GL_TEXTURE0_ARB, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Input(GL_COMBINER0_NV, GL_VARIABLE_B_NV, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Output(GL_COMBINER0_NV, GL_SPARE0_NV, GL_DISCARD_NV, GL_DISCARD_NV);
    Final(GL_VARIABLE_A_NV, GL_SECONDARY_COLOR_NV);
    Final(GL_VARIABLE_B_NV, GL_SPARE0_NV);
    Final(GL_VARIABLE_C_NV, GL_FOG);
    Final(GL_VARIABLE_D_NV, GL_ZERO);
    Final(GL_VARIABLE_G_NV, GL_TEXTURE0_ARB, GL_ALPHA);
}

// The environment on unit 1 blended over the base texture by its alpha, both lit by the primary
// colour, then fogged; alpha from constant colour 0, which the caller loads.
void ConfigureEnvironment()
{
    GeneralCombiners(2);
    Input(GL_COMBINER0_NV, GL_VARIABLE_A_NV, GL_TEXTURE0_ARB, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Input(GL_COMBINER0_NV, GL_VARIABLE_B_NV, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Input(GL_COMBINER0_NV, GL_VARIABLE_C_NV, GL_TEXTURE1_ARB, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Input(GL_COMBINER0_NV, GL_VARIABLE_D_NV, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Output(GL_COMBINER0_NV, GL_SPARE0_NV, GL_SPARE1_NV, GL_DISCARD_NV);
    Input(GL_COMBINER1_NV, GL_VARIABLE_A_NV, GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Input(GL_COMBINER1_NV, GL_VARIABLE_B_NV, GL_TEXTURE0_ARB, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
    Input(GL_COMBINER1_NV, GL_VARIABLE_C_NV, GL_SPARE1_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Input(GL_COMBINER1_NV, GL_VARIABLE_D_NV, GL_TEXTURE0_ARB, GL_UNSIGNED_INVERT_NV, GL_ALPHA);
    Output(GL_COMBINER1_NV, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV);
    Final(GL_VARIABLE_A_NV, GL_FOG, GL_ALPHA);
    Final(GL_VARIABLE_B_NV, GL_SPARE0_NV);
    Final(GL_VARIABLE_C_NV, GL_FOG);
    Final(GL_VARIABLE_D_NV, GL_ZERO);
    Final(GL_VARIABLE_G_NV, GL_CONSTANT_COLOR0_NV, GL_ALPHA);
}

// The reflected cube-map colour of unit 3 straight to the output; alpha as it was.
void ConfigureBumpOutput()
{
    GeneralCombiners(1);
    Input(GL_COMBINER0_NV, GL_VARIABLE_A_NV, GL_TEXTURE3_ARB, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    // Zero inverted is one.
    Input(GL_COMBINER0_NV, GL_VARIABLE_B_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV, GL_RGB);
    Output(GL_COMBINER0_NV, GL_SPARE1_NV, GL_DISCARD_NV, GL_DISCARD_NV);
    Final(GL_VARIABLE_A_NV, GL_ZERO);
    Final(GL_VARIABLE_B_NV, GL_ZERO);
    Final(GL_VARIABLE_C_NV, GL_ZERO);
    Final(GL_VARIABLE_D_NV, GL_SPARE1_NV);
}

// Environment texture on unit 1: a cube map by reflection, else a sphere map.
void SetUpEnvironmentUnit(CLumTexture* a_pEnvironment)
{
    RenderModeState& r_state = GetRenderModeState();
    r_state.m_bUnit1InUse = 1;
    r_state.m_bUnit1Texturing = 1;
    ActiveTexture(GL_TEXTURE1_ARB);
    if (a_pEnvironment != nullptr) {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        a_pEnvironment->Bind();
        if (a_pEnvironment->IsCubeMap() && HasCubeMap()) {
            for (const GLenum l_nCoordinate : {GL_S, GL_T, GL_R}) {
                l_gl.glTexGeni(l_nCoordinate, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
            }
            l_gl.glEnable(GL_TEXTURE_GEN_S);
            l_gl.glEnable(GL_TEXTURE_GEN_T);
            l_gl.glEnable(GL_TEXTURE_GEN_R);
        } else {
            l_gl.glEnable(GL_TEXTURE_2D);
            l_gl.glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            l_gl.glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            l_gl.glEnable(GL_TEXTURE_GEN_S);
            l_gl.glEnable(GL_TEXTURE_GEN_T);
        }
    }
    ActiveTexture(GL_TEXTURE0_ARB);
}

void ShaderUnit(GLenum a_nOperation, bool a_bFromUnit0)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glTexEnvi(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, a_nOperation);
    if (a_bFromUnit0) {
        l_gl.glTexEnvi(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV, GL_TEXTURE0_ARB);
        l_gl.glTexEnvi(GL_TEXTURE_SHADER_NV, GL_RGBA_UNSIGNED_DOT_PRODUCT_MAPPING_NV, GL_EXPAND_NORMAL_NV);
    }
}

// Unit 0 reads the bump map; units 1 and 2 dot its normal with the surface frame rows the
// renderer sends as their coordinates, and unit 3 reflects the eye vector about the bumped normal
// into the cube map.
void SetUpBumpReflection(CLumTexture* a_pBumpMap, CLumTexture* a_pCubeMap)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glEnable(GL_TEXTURE_SHADER_NV);
    ActiveTexture(GL_TEXTURE0_ARB);
    l_gl.glEnable(GL_TEXTURE_2D);
    if (a_pBumpMap != nullptr) {
        a_pBumpMap->Bind();
    }
    ShaderUnit(GL_TEXTURE_2D, false);
    ActiveTexture(GL_TEXTURE1_ARB);
    ShaderUnit(GL_DOT_PRODUCT_NV, true);
    ActiveTexture(GL_TEXTURE2_ARB);
    ShaderUnit(GL_DOT_PRODUCT_NV, true);
    ActiveTexture(GL_TEXTURE3_ARB);
    l_gl.glEnable(GL_TEXTURE_CUBE_MAP);
    if (a_pCubeMap != nullptr) {
        a_pCubeMap->Bind();
    }
    ShaderUnit(GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV, true);
}

// The client's shader variant of mode 16: the bump map on unit 0, the cube map to reflect on
// unit 3 and the normalisation cube map (the eye vector) on unit 4, read by D's samplers. The
// cube-map targets stay off: the program samples them without, and the fixed pipeline must not
// find them on after the pass.
void SetUpVendorBumpReflection(CLumTexture* a_pBumpMap, CLumTexture* a_pCubeMap)
{
    ActiveTexture(GL_TEXTURE0_ARB);
    if (a_pBumpMap != nullptr) {
        a_pBumpMap->Bind();
    }
    const struct {
        GLenum m_nUnit;
        CLumTexture* m_pTexture;
    } l_aCubes[] = {{GL_TEXTURE3_ARB, a_pCubeMap}, {GL_TEXTURE4_ARB, GetNormalisationCubeMap()}};
    for (const auto& r_cube : l_aCubes) {
        if (r_cube.m_pTexture == nullptr) {
            continue;
        }
        ActiveTexture(r_cube.m_nUnit);
        r_cube.m_pTexture->Bind();
        DisableCubeMapTarget();
    }
    ActiveTexture(GL_TEXTURE0_ARB);
    BindVendorFragmentShader(kVendorShaderBumpReflection);
}

}  // namespace rendermode_detail

namespace rmd = rendermode_detail;

RenderModeState& GetRenderModeState()
{
    static RenderModeState s_state;
    return s_state;
}

int HasNVRegisterCombiners()
{
    return rmd::HasCapabilityBits((1u << kGLCapMultitexture) | (1u << kGLCapRegisterCombiners)) ? 1 : 0;
}

void SetRenderMode(int a_nMode, CLumTexture* a_pTexture1, CLumTexture* a_pTexture2, CLumTexture* /*a_pIgnored*/,
                   CLumTexture* a_pTexture4)
{
    RenderModeState& r_state = GetRenderModeState();
    const bool l_bCombiners = HasNVRegisterCombiners() != 0;
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    switch (a_nMode) {
    case kRenderModeFixedFunction:
        r_state.m_bEnvironmentCombinersSet = 0;
        BindVendorFragmentShader(kVendorShaderNone);
        ResetBumpTextureUnits();
        l_gl.glEnable(GL_LIGHTING);
        return;
    case kRenderModeSkinned:
        r_state.m_bEnvironmentCombinersSet = 0;
        if (l_bCombiners) {
            rmd::ConfigureSkinned();
        }
        break;
    case kRenderModeEnvironment:
        rmd::SetUpEnvironmentUnit(a_pTexture2);
        if (UseVendorTwoTexture()) {
            BindVendorFragmentShader(kVendorShaderTwoTexture);
        }
        else if (l_bCombiners && !r_state.m_bEnvironmentCombinersSet) {
            rmd::ConfigureEnvironment();
            r_state.m_bEnvironmentCombinersSet = 1;
        }
        break;
    case kRenderModeBumpOutput:
        r_state.m_bEnvironmentCombinersSet = 0;
        if (l_bCombiners) {
            rmd::ConfigureBumpOutput();
        }
        break;
    case kRenderModeBumpEnd:
        r_state.m_bEnvironmentCombinersSet = 0;
        if (UseVendorBumpReflection()) {
            BindVendorFragmentShader(kVendorShaderNone);
        }
        else if (rmd::HasTextureShaders()) {
            l_gl.glDisable(GL_TEXTURE_SHADER_NV);
        }
        break;
    case kRenderModeBumpReflect:
        r_state.m_bEnvironmentCombinersSet = 0;
        // Without texture shaders the units would be left half set up for nothing.
        if (UseVendorBumpReflection()) {
            rmd::SetUpVendorBumpReflection(a_pTexture1, a_pTexture4);
        }
        else if (rmd::HasTextureShaders()) {
            rmd::SetUpBumpReflection(a_pTexture1, a_pTexture4);
        }
        break;
    case kRenderModeReset:
        r_state.m_bEnvironmentCombinersSet = 0;
        break;
    default:
        LumLogError("SetRenderMode: mode %d is not one the renderer has", a_nMode);
        return;
    }
    if (l_bCombiners) {
        l_gl.glEnable(GL_REGISTER_COMBINERS_NV);
    }
}
