// Which OpenGL extensions the driver offers, as one process-wide capability word with a bit per
// known extension, and the cached tests that choose every render path from it. Detection runs at
// every context creation and only ever sets bits, so a second context on another driver cannot
// take a path away. Main thread only.
#pragma once

#include <cstdint>

#include "platform/gldispatch.h"

// Bit numbers of the capability word (ORDER: the name table in glcaps.cpp).
enum LumGLCapBit : int {
    kGLCapBGRA = 0,
    kGLCapMultitexture = 1,
    kGLCapTextureEnvCombine = 2,
    kGLCapRegisterCombiners = 3,
    kGLCapCubeMap = 4,
    kGLCapFogCoord = 5,
    kGLCapSecondaryColor = 6,
    kGLCapNVVertexProgram = 7,
    kGLCapAnisotropicFilter = 8,
    kGLCapTextureShader = 10,
    kGLCapVertexArrayRange = 11,
    kGLCapVertexArrayRange2 = 12,
    kGLCapFence = 13,
    kGLCapTextureCompression = 14,
    kGLCapS3TC = 15,
    kGLCapPNTriangles = 16,
    kGLCapCompiledVertexArray = 17,
    kGLCapRenderTexture = 18,
    kGLCapGenerateMipmap = 19,
    kGLCapMultisampleFilterHint = 20,
    kGLCapSwapControl = 21,
    kGLCapVertexArrayObject = 22,
    kGLCapElementArray = 23,
    kGLCapMultisample = 24,  // in the window-system word
    kGLCapFragmentShader = 25,
    kGLCapVertexShader = 26,
};

uint32_t GetGLCapabilityWord();
uint32_t GetWGLCapabilityWord();
// The window system offers multisample pixel formats (set at the first window context creation).
void SetWGLMultisampleBit();
// The extension name of a bit; null for bit 9 and past 26.
const char* GetGLCapabilityName(int a_nBit);

// Reads the current context's extension string, sets the bits it names, loads the entry points
// again from the driver and reads the maximum anisotropy when that extension is there.
void DetectGLExtensions();
// Whether a_pName is one whole entry of the blank-separated list.
bool HasExtensionName(const char* a_pName, const char* a_pList);

// Cached tests: computed on the first call and then kept for the life of the process.
int HasCompiledVertexArray();
int HasPNTriangles();
int HasNVShaderPath();
int HasNVTextureShaderPath();
int HasRegisterCombiners();
int HasMultitexture();
int HasCubeMap();
int HasAnisotropicFilter();
int HasVertexArrayRange();
// Computed again while the capability word is 0, so an answer before any detection does not stick.
int HasGenerateMipmap();
int HasTextureCompression();
// Uncached.
int HasMultisampleHint();
int HasSwapControl();
int HasWGLMultisample();
// The client's paths; false in the editor.
int UseObjectBuffers();
int UseFragmentShaderPath();
int UseVertexShaderPath();

// The maximum anisotropy read at detection; 0 until read.
int32_t GetMaxAnisotropy();

// Stencil depth of the current framebuffer, asked of the driver until it answers a depth.
int32_t GetStencilBits();
// The stencil values below the top bit ((1 << (depth - 1)) - 1, kept once known); 0 without a
// stencil buffer.
int32_t GetStencilMask();

// The renderer's small codes as OpenGL enumerants; see the groups in glcaps.cpp.
constexpr int kGLConstantCount = 88;
GLenum GetGLConstant(int a_nIndex);

// Back to the state of a process that never detected anything; for tests that need it.
void ResetGLCapabilities();
