// Render modes: the per-pixel effects the part renderer needs beyond fixed-function drawing, each
// a numbered configuration of the texture units, texture shaders and register combiners. The
// caller selects a mode, draws, and selects mode 0 to return to fixed-function drawing:
//
//   0   back to fixed function: the unit reset (combiners off, unit 1 cleaned up), lighting on
//   2   skinned meshes on the vertex-program path: tex0 x primary, fogged through secondary
//   11  environment-mapped parts: texture 2 on unit 1, blended over tex0 by tex0's alpha
//   12  output stage of bump-mapped reflection: tex3 alone
//   15  end of bump-mapped reflection: texture shaders off
//   16  bump-mapped reflection: texture 1 the bump map, texture 4 the cube map to reflect
//   18  reset after a new context
//
// A bump-mapped reflective part goes 16, 12, draw, 0, 15. Every mode but 0 ends with the register
// combiners on. Combiner and texture-shader calls are made only where the driver has them, so on
// other drivers a mode does what remains (texture units, texture generation, lighting); mode 16
// needs the texture shaders and does nothing without them. In the game client's build, where its
// shader programs are built (lumarin/vendorshaders.h), mode 11 runs the two-texture program in
// place of the combiners, mode 16 binds the bump map, the cube map and the normalisation cube map
// for the bump-reflection program and runs it, and modes 0 and 15 stop the fragment program.
// Main thread only.
#pragma once

#include <cstdint>

class CLumTexture;

enum LumRenderMode : int {
    kRenderModeFixedFunction = 0,
    kRenderModeSkinned = 2,
    kRenderModeEnvironment = 11,
    kRenderModeBumpOutput = 12,
    kRenderModeBumpEnd = 15,
    kRenderModeBumpReflect = 16,
    kRenderModeReset = 18,
};

struct RenderModeState {
    // While the combiners hold the environment configuration; any other mode clears it.
    uint8_t m_bEnvironmentCombinersSet = 0;
    // Mode 11 used texture unit 1: the unit reset cleans it up.
    uint8_t m_bUnit1InUse = 0;
    // Mode 11 switched texturing on on unit 1: the unit reset switches it off.
    uint8_t m_bUnit1Texturing = 0;
};
RenderModeState& GetRenderModeState();

// The driver names the NV register combiners (with multitexture), so their entries may be called;
// unlike HasRegisterCombiners, the client's fragment-shader alternative does not count.
int HasNVRegisterCombiners();

// Textures are handles bound whole; a_pIgnored is not used by any mode. A mode no caller uses
// does nothing but log a line.
void SetRenderMode(int a_nMode, CLumTexture* a_pTexture1 = nullptr, CLumTexture* a_pTexture2 = nullptr,
                   CLumTexture* a_pIgnored = nullptr, CLumTexture* a_pTexture4 = nullptr);
