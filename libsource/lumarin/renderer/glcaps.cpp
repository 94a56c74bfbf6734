/*
 * Turns the driver's extension string into a word of capability bits and answers questions about
 * rendering paths from it. DetectGLExtensions has to run before the questions: many answers are
 * kept on first asking, so one asked too early stays 0 until ResetGLCapabilities. Some paths also
 * depend on the host kind, because the client accepts other extensions in place of NV's. Stencil
 * depth and mask are fetched from GL when first needed.
 */
#include "lumarin/glcaps.h"

#include <cstring>
#include <initializer_list>

#include "lumarin/lightmanager.h"
#include "lumarin/lumhost.h"
#include "lumarin/vertexarrays.h"
#include "platform/nvprogram.h"

namespace glcaps_state {

uint32_t g_nCaps = 0;
uint32_t g_nWGLCaps = 0;
int32_t g_nMaxAnisotropy = 0;
// -1 marks a value not yet known, for the depth and the mask alike.
int32_t g_nStencilBits = -1;
int32_t g_nStencilMask = -1;

// One cached answer per cached test: -1 until asked (ORDER: CachedTest).
enum CachedTest {
    kCompiledVertexArray,
    kPNTriangles,
    kNVShaderPath,
    kNVTextureShaderPath,
    kRegisterCombiners,
    kMultitexture,
    kCubeMap,
    kAnisotropicFilter,
    kVertexArrayRange,
    kGenerateMipmap,
    kTextureCompression,
    kCachedTestCount
};
// Needs one -1 for each test in the enum. An entry left out would start as 0, which reads as a
// kept answer of no.
int32_t g_aCached[kCachedTestCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Extension names by bit number (ORDER LumGLCapBit); bit 24 lives in the window-system word and
// is set by the multisample query, not by the GL string.
const char* const g_aNames[27] = {"GL_EXT_bgra",
                                  "GL_ARB_multitexture",
                                  "GL_EXT_texture_env_combine",
                                  "GL_NV_register_combiners",
                                  "GL_EXT_texture_cube_map",
                                  "GL_EXT_fog_coord",
                                  "GL_EXT_secondary_color",
                                  "GL_NV_vertex_program",
                                  "GL_EXT_texture_filter_anisotropic",
                                  nullptr,
                                  "GL_NV_texture_shader",
                                  "GL_NV_vertex_array_range",
                                  "GL_NV_vertex_array_range2",
                                  "GL_NV_fence",
                                  "GL_ARB_texture_compression",
                                  "GL_EXT_texture_compression_s3tc",
                                  "GL_ATI_pn_triangles",
                                  "GL_EXT_compiled_vertex_array",
                                  "WGL_ARB_render_texture",
                                  "GL_SGIS_generate_mipmap",
                                  "GL_NV_multisample_filter_hint",
                                  "WGL_EXT_swap_control",
                                  "GL_ATI_vertex_array_object",
                                  "GL_ATI_element_array",
                                  "WGL_ARB_multisample",
                                  "GL_ATI_fragment_shader",
                                  "GL_EXT_vertex_shader"};

// Builds a mask from bit numbers: {1, 4} gives 0x12. The numbers must lie below 32.
constexpr uint32_t Bits(std::initializer_list<int> a_bits)
{
    uint32_t l_nMask = 0;
    for (int l_nBit : a_bits) {
        l_nMask |= 1u << l_nBit;
    }
    return l_nMask;
}

// True when no bit of the mask is missing; one absent extension fails the whole group.
bool AllSet(uint32_t a_nMask)
{
    return (g_nCaps & a_nMask) == a_nMask;
}

// The first answer is kept, so later changes to the capability word do not reach it until the
// table is reset.
int Cached(CachedTest a_eTest, uint32_t a_nMask)
{
    if (g_aCached[a_eTest] == -1) {
        g_aCached[a_eTest] = AllSet(a_nMask) ? 1 : 0;
    }
    return g_aCached[a_eTest];
}

// The client also takes the ATI fragment- and vertex-shader extensions in place of NV's.
int CachedWithClientAlternative(CachedTest a_eTest, uint32_t a_nMask, uint32_t a_nClientMask)
{
    if (g_aCached[a_eTest] == -1) {
        const bool l_bClient = GetLumHostKind() == LumHostKind::kClient && AllSet(a_nClientMask);
        // The NV group is enough on any host; the other group counts just on the client.
        g_aCached[a_eTest] = AllSet(a_nMask) || l_bClient ? 1 : 0;
    }
    return g_aCached[a_eTest];
}

// Index groups of the constant table: blend factors 0-6, matrix modes 7-10, comparisons 11-18,
// windings 19-20, stencil operations 21-26, polygon modes 27-29, faces 30-32, material parameters
// 33-42, light parameters 43-47, primitives 48-56, texture parameters 57-60, pixel formats 61-70
// (format codes 0-9), compression queries 71-72, client arrays 73-76, NV attribute arrays 77-84,
// the range without flush 85, pixel types 86-87.
const GLenum g_aConstants[kGLConstantCount] = {
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_ALPHA,
    GL_PROJECTION, GL_MODELVIEW, GL_MODELVIEW, GL_TEXTURE,
    GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS,
    GL_CW, GL_CCW,
    GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT,
    GL_POINT, GL_LINE, GL_FILL,
    GL_FRONT, GL_BACK, GL_FRONT_AND_BACK,
    GL_SHININESS, GL_AMBIENT, GL_DIFFUSE, GL_EMISSION, GL_SPECULAR, GL_EMISSION, GL_AMBIENT, GL_DIFFUSE,
    GL_SPECULAR, GL_AMBIENT_AND_DIFFUSE,
    GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION, GL_QUADRATIC_ATTENUATION,
    GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS, GL_POLYGON,
    GL_LINE_LOOP,
    GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER,
    GL_RGBA, GL_RGB, GL_LUMINANCE_ALPHA, GL_LUMINANCE, GL_BGRA_EXT, GL_COMPRESSED_RGB_ARB, GL_COMPRESSED_RGBA_ARB,
    GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA4,
    GL_TEXTURE_COMPRESSED_ARB, GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB,
    GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_VERTEX_ARRAY,
    GL_VERTEX_ATTRIB_ARRAY1_NV, GL_VERTEX_ATTRIB_ARRAY3_NV, GL_VERTEX_ATTRIB_ARRAY4_NV, GL_VERTEX_ATTRIB_ARRAY5_NV,
    GL_VERTEX_ATTRIB_ARRAY12_NV, GL_VERTEX_ATTRIB_ARRAY13_NV, GL_VERTEX_ATTRIB_ARRAY14_NV,
    GL_VERTEX_ATTRIB_ARRAY15_NV,
    GL_VERTEX_ARRAY_RANGE_WITHOUT_FLUSH_NV,
    GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT_4_4_4_4};

}  // namespace glcaps_state

// Short name for the state above in the definitions below.
namespace gcs = glcaps_state;

uint32_t GetGLCapabilityWord()
{
    return gcs::g_nCaps;
}

uint32_t GetWGLCapabilityWord()
{
    return gcs::g_nWGLCaps;
}

// Writes to the window-system word, which DetectGLExtensions leaves alone.
void SetWGLMultisampleBit()
{
    gcs::g_nWGLCaps |= 1u << kGLCapMultisample;
}

// Null can also come back for a number inside the range, since entry 9 has no name.
const char* GetGLCapabilityName(int a_nBit)
{
    if (a_nBit < 0 || a_nBit >= 27) {
        return nullptr;
    }
    return gcs::g_aNames[a_nBit];
}

// Compares whole space-separated entries, not substrings. Otherwise GL_NV_vertex_array_range, 24
// characters, would be found inside GL_NV_vertex_array_range2, which has 25. A null or empty name
// is not found.
bool HasExtensionName(const char* a_pName, const char* a_pList)
{
    if (a_pName == nullptr || a_pList == nullptr) {
        return false;
    }
    const size_t l_nLength = std::strlen(a_pName);
    if (l_nLength == 0) {
        return false;
    }
    const char* l_pEntry = a_pList;
    while (*l_pEntry != '\0') {
        while (*l_pEntry == ' ') {
            ++l_pEntry;
        }
        const char* l_pEnd = l_pEntry;
        while (*l_pEnd != '\0' && *l_pEnd != ' ') {
            ++l_pEnd;
        }
        // The length is compared first, so strncmp runs just on entries of equal length. Spaces at
        // the end of the list yield an entry of length 0, which cannot match.
        if (static_cast<size_t>(l_pEnd - l_pEntry) == l_nLength && std::strncmp(l_pEntry, a_pName, l_nLength) == 0) {
            return true;
        }
        l_pEntry = l_pEnd;
    }
    return false;
}

// Adds bits to the word and does not clear old ones, so for a new context ResetGLCapabilities has
// to come first. The order matters: the names give the bits, then the driver entries are loaded,
// and last come the steps that depend on both.
void DetectGLExtensions()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    const GLubyte* l_pString = l_gl.glGetString != nullptr ? l_gl.glGetString(GL_EXTENSIONS) : nullptr;
    const char* l_pList = l_pString != nullptr ? reinterpret_cast<const char*>(l_pString) : "";
    for (int l_nBit = 0; l_nBit < 27; ++l_nBit) {
        if (l_nBit != kGLCapMultisample && HasExtensionName(gcs::g_aNames[l_nBit], l_pList)) {
            gcs::g_nCaps |= 1u << l_nBit;
        }
    }
    // Every entry, whether its extension is there or not: the bits decide what is called.
    qdv::gl::ReloadDriverEntries();
    // Without the NV extension the platform layer serves NV vertex programs over ARB's.
    if (qdv::gl::IsNVProgramLayerActive() && HasExtensionName("GL_ARB_vertex_program", l_pList)) {
        gcs::g_nCaps |= 1u << kGLCapNVVertexProgram;
    }
    // This first question also fixes the kept answer, which is why it follows the loop that sets
    // the bits. The limit is asked for only with the extension present, as GL does not know the
    // name otherwise.
    if (HasAnisotropicFilter() && l_gl.glGetIntegerv != nullptr) {
        GLint l_nValue = 0;
        l_gl.glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &l_nValue);
        gcs::g_nMaxAnisotropy = l_nValue;
    }
}

int HasCompiledVertexArray()
{
    return gcs::Cached(gcs::kCompiledVertexArray, gcs::Bits({kGLCapCompiledVertexArray}));
}

int HasPNTriangles()
{
    return gcs::Cached(gcs::kPNTriangles, gcs::Bits({kGLCapPNTriangles}));
}

// The vertex program bit may come from the platform layer as well as from the NV extension, so
// this path can hold without the latter. The client's other group swaps register combiners and
// vertex programs for the ATI fragment shader and the EXT vertex shader.
int HasNVShaderPath()
{
    const uint32_t l_nNV =
        gcs::Bits({kGLCapBGRA, kGLCapMultitexture, kGLCapRegisterCombiners, kGLCapCubeMap, kGLCapNVVertexProgram});
    const uint32_t l_nATI =
        gcs::Bits({kGLCapBGRA, kGLCapMultitexture, kGLCapCubeMap, kGLCapFragmentShader, kGLCapVertexShader});
    return gcs::CachedWithClientAlternative(gcs::kNVShaderPath, l_nNV, l_nATI);
}

// Asks for texture shaders on top of the NV group of HasNVShaderPath. The client's other group is
// the same in both, so there the two answers agree whenever that group is complete.
int HasNVTextureShaderPath()
{
    const uint32_t l_nNV = gcs::Bits({kGLCapBGRA, kGLCapMultitexture, kGLCapRegisterCombiners, kGLCapCubeMap,
                                      kGLCapNVVertexProgram, kGLCapTextureShader});
    const uint32_t l_nATI =
        gcs::Bits({kGLCapBGRA, kGLCapMultitexture, kGLCapCubeMap, kGLCapFragmentShader, kGLCapVertexShader});
    return gcs::CachedWithClientAlternative(gcs::kNVTextureShaderPath, l_nNV, l_nATI);
}

int HasRegisterCombiners()
{
    return gcs::CachedWithClientAlternative(gcs::kRegisterCombiners,
                                            gcs::Bits({kGLCapMultitexture, kGLCapRegisterCombiners}),
                                            gcs::Bits({kGLCapMultitexture, kGLCapFragmentShader}));
}

int HasMultitexture()
{
    return gcs::Cached(gcs::kMultitexture, gcs::Bits({kGLCapMultitexture}));
}

// Cube maps count only together with multitexture.
int HasCubeMap()
{
    return gcs::Cached(gcs::kCubeMap, gcs::Bits({kGLCapMultitexture, kGLCapCubeMap}));
}

int HasAnisotropicFilter()
{
    return gcs::Cached(gcs::kAnisotropicFilter, gcs::Bits({kGLCapAnisotropicFilter}));
}

// Needs both range extensions and the fence; the range alone is not enough.
int HasVertexArrayRange()
{
    return gcs::Cached(gcs::kVertexArrayRange,
                       gcs::Bits({kGLCapVertexArrayRange, kGLCapVertexArrayRange2, kGLCapFence}));
}

int HasGenerateMipmap()
{
    // Before any detection the answer is given but not kept.
    if (gcs::g_nCaps == 0) {
        return 0;
    }
    return gcs::Cached(gcs::kGenerateMipmap, gcs::Bits({kGLCapGenerateMipmap}));
}

int HasTextureCompression()
{
    return gcs::Cached(gcs::kTextureCompression, gcs::Bits({kGLCapTextureCompression, kGLCapS3TC}));
}

// Not kept: the bits are read anew at each call, so the answer follows the capability word.
int HasMultisampleHint()
{
    return gcs::AllSet(gcs::Bits({kGLCapMultisampleFilterHint})) ? 1 : 0;
}

int HasSwapControl()
{
    return gcs::AllSet(gcs::Bits({kGLCapSwapControl})) ? 1 : 0;
}

// Reads the window-system word, so it stays 0 until SetWGLMultisampleBit has run.
int HasWGLMultisample()
{
    return (gcs::g_nWGLCaps & gcs::Bits({kGLCapMultisample})) != 0 ? 1 : 0;
}

// The host kind and the bit are tested at each call, so a change of either shows at once.
int UseObjectBuffers()
{
    return GetLumHostKind() == LumHostKind::kClient && gcs::AllSet(gcs::Bits({kGLCapVertexArrayObject})) ? 1 : 0;
}

int UseFragmentShaderPath()
{
    return GetLumHostKind() == LumHostKind::kClient && gcs::AllSet(gcs::Bits({kGLCapFragmentShader})) ? 1 : 0;
}

int UseVertexShaderPath()
{
    return GetLumHostKind() == LumHostKind::kClient && gcs::AllSet(gcs::Bits({kGLCapVertexShader})) ? 1 : 0;
}

int32_t GetMaxAnisotropy()
{
    return gcs::g_nMaxAnisotropy;
}

int32_t GetStencilBits()
{
    // A depth of 0 is asked again: the framebuffer asked may have been one without stencil.
    if (gcs::g_nStencilBits <= 0) {
        GLint l_nBits = 0;
        if (qdv::gl::GL().glGetIntegerv != nullptr) {
            qdv::gl::GL().glGetIntegerv(GL_STENCIL_BITS, &l_nBits);
        }
        // Without glGetIntegerv the value becomes 0, which leads to another try on the next call.
        gcs::g_nStencilBits = l_nBits;
    }
    return gcs::g_nStencilBits;
}

int32_t GetStencilMask()
{
    if (gcs::g_nStencilMask != -1) {
        return gcs::g_nStencilMask;
    }
    const int32_t l_nBits = GetStencilBits();
    // No stencil gives 0, and that answer is not kept, so a depth found later still yields a mask.
    if (l_nBits <= 0) {
        return 0;
    }
    // The mask covers one bit less than the depth: 8 bits give (1 << 7) - 1 = 127, and 1 bit gives
    // 0. A depth of 32 or more shifts by 31, which keeps the shift defined and the result at most
    // 0x7FFFFFFF, so it cannot be mistaken for the -1 of an unknown mask.
    const int32_t l_nShift = l_nBits > 32 ? 31 : l_nBits - 1;
    gcs::g_nStencilMask = static_cast<int32_t>((1u << l_nShift) - 1);
    return gcs::g_nStencilMask;
}

// An index outside the table gives 0. That is also the value of GL_ZERO and GL_POINTS, so 0 alone
// does not show a bad index.
GLenum GetGLConstant(int a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= kGLConstantCount) {
        return 0;
    }
    return gcs::g_aConstants[a_nIndex];
}

void ResetGLCapabilities()
{
    gcs::g_nCaps = 0;
    gcs::g_nWGLCaps = 0;
    gcs::g_nMaxAnisotropy = 0;
    gcs::g_nStencilBits = -1;
    gcs::g_nStencilMask = -1;
    // The kept answers go together with the bits; left in place they would describe the context
    // before.
    for (int32_t& r_nAnswer : gcs::g_aCached) {
        r_nAnswer = -1;
    }
    // The static arrays' buffers and the light switches belong to the context whose answers these were.
    ResetStaticArrays(0);
    ForgetGLLightSwitches();
}
