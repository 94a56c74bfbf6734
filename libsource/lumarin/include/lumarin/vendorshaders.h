// The game client's five shader programs for lighting, bumped reflections and distance fades, in
// GLSL: the two vendor extensions their first form was written for (EXT_vertex_shader and
// ATI_fragment_shader) do not exist on Mesa, so each is one program object computing the same
// values. Where the driver has no GLSL, nothing is built and every id stays 0, so the renderer's
// other paths draw.
//
//   A  fragment  texture 0 laid over texture 1 by texture 0's alpha, tinted by the vertex colour,
//                alpha from the fragment constant 1
//   B  vertex    FADECOL with alpha clamp((FADEOFS + eye distance) x FADESCALE, 0, 1)
//   C  vertex    tangent basis (texture sets 1-3) and -position / w (set 4) turned by RT
//   D  fragment  the eye vector reflected about the bumped normal, looked up in the cube map
//   L  vertex    AMBIENT plus the headlight and up to 7 lights of the light set, each times MATDIF,
//                point lights attenuated by 1 / (1 + LATT / d^2) with LATT = 9 / (2 r^2)
//
// Main thread only, with the context that built them current.
#pragma once

#include <cstdint>
#include <vector>

#include "math3d/vector.h"

enum VendorShader : int {
    kVendorShaderNone = -1,
    kVendorShaderTwoTexture = 0,    // A
    kVendorShaderDistanceFade = 1,  // B
    kVendorShaderTangentSpace = 2,  // C
    kVendorShaderBumpReflection = 3,  // D
    kVendorShaderLighting = 4,      // L
    kVendorShaderCount = 5,
};

// The program id of a shader; 0 when absent.
uint32_t GetVendorShader(VendorShader a_eShader);
// Whether the current context offers GLSL programs (OpenGL 2.0 and every entry point).
bool HasVendorShaderPath();

// Builds A, B, C and D in that order and answers the result of D (1 or 0); without GLSL every id
// becomes 0 and the answer is 0.
int BuildVendorShaders();
// Unbinds any program and deletes L, B, C, D and A; every id becomes 0 in any case.
void ReleaseVendorShaders();

// One light of the set shader L lights, in list order.
struct VendorLight {
    Vector m_vPosition;
    Vector m_vColour;
    float m_fIntensity = 1.0f;
    float m_fRadius = 1.0f;
    bool m_bAmbient = false;
    // Left out: the light manager's exclusion switch is on and the light is in its current list.
    bool m_bExcluded = false;
};

struct VendorLightSet {
    bool m_bHeadlightOn = false;
    // The headlight's two colours; the first lights, the second is loaded only.
    Vector m_vHeadlightFirst;
    Vector m_vHeadlightSecond;
    Vector m_vCameraPosition;
    std::vector<VendorLight> m_lights;
};
constexpr int kVendorLightSlots = 8;

// Builds L for the set (the slots it fills: the headlight first when on, then the kept lights, at
// most kVendorLightSlots in all) and loads the slots' values; 1, or 0 when it could not be built.
int BuildLightingVertexShader(const VendorLightSet& a_set);
// The attenuation factor of a light of the radius.
float VendorLightAttenuation(float a_fRadius);

// Loads a uniform (a vector of 4, or the first value alone for a scalar) of a built program by
// its name ("MV[0]", "FADEOFS"), also into every pair program that holds the shader; the value is
// kept for pairs linked later. The bound program stays bound. 0 when the program or name is
// absent.
int SetVendorShaderVector(VendorShader a_eShader, const char* a_pName, const float a_aValue[4]);
int SetVendorShaderScalar(VendorShader a_eShader, const char* a_pName, float a_fValue);

// The renderer binds a vertex shader (the part renderer's passes) and a fragment shader (the
// render modes) apart, kVendorShaderNone for the fixed pipeline of that stage. GLSL runs one
// program, so a vertex and a fragment shader bound together run as one pair program linked from
// both, made on first use with the values loaded so far and kept until either shader is rebuilt
// or released. A shader that is not built counts as none.
void BindVendorVertexShader(VendorShader a_eShader);
void BindVendorFragmentShader(VendorShader a_eShader);
VendorShader GetBoundVendorVertexShader();
VendorShader GetBoundVendorFragmentShader();
// The program the two bindings run; 0 for the fixed pipeline.
uint32_t GetVendorProgramInUse();

// Binds L for the set as the vertex shader: built again only when the slots the set fills change
// their kind (headlight, ambient-type, other light), otherwise the slots' values are loaded into
// the program there is. 1, or 0 when L could not be built (nothing is bound then).
int UseLightingVertexShader(const VendorLightSet& a_set);

class LightManager;
// The set L lights from the light manager: the headlight while it is on, then the full selection
// (a_bFirstList) or the dynamic one in list order, each light with its world position, colour,
// intensity, radius and ambient-only flag; a light is excluded while the shadow lights are
// suspended and it is a dynamic shadow candidate. The camera is the current camera; without a
// manager the headlight alone.
VendorLightSet GatherVendorLights(const LightManager* a_pManager, int a_bFirstList);

// Loads the vertex shader's rows: MV from the current GL modelview matrix, RT the current
// camera's rotation and position (eye space into world space), as the lights and the
// environment map are placed in the world.
void LoadVendorRows(VendorShader a_eShader);

// The client's vendor path for each effect: the game client's build with the programs of the
// effect built (A for the two-texture mode; C, D and L's frame for bump-mapped reflection).
bool UseVendorTwoTexture();
bool UseVendorBumpReflection();
