// The client's GLSL programs: the build frame shared by all five, the sources, and the slot code
// of the lighting program generated for each light set.
#include "lumarin/vendorshaders.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gldispatch.h"
#include "platform/window.h"

namespace vendorshaders_cpp {

uint32_t s_aPrograms[kVendorShaderCount] = {0, 0, 0, 0, 0};

// The rows of the modelview and second matrices and the light slots, shared by the vertex programs.
const char kVertexHeader[] =
    "#version 120\n"
    "uniform vec4 MV[4];\n"
    "uniform vec4 RT[4];\n"
    "uniform vec4 LPOS[8];\n"
    "uniform vec4 LAMB[8];\n"
    "uniform vec4 LDIF[8];\n"
    "uniform float LATT[8];\n"
    "uniform vec4 AMBIENT;\n"
    "uniform vec4 MATDIF;\n"
    "uniform vec4 SPARE;\n"
    "uniform float FADEOFS;\n"
    "uniform float FADESCALE;\n"
    "uniform vec4 FADECOL;\n"
    "uniform vec4 MATCOL;\n"
    "vec4 EyePosition() {\n"
    "  return vec4(dot(gl_Vertex, MV[0]), dot(gl_Vertex, MV[1]), dot(gl_Vertex, MV[2]), dot(gl_Vertex, MV[3]));\n"
    "}\n";

const char kTwoTextureSource[] =
    "#version 120\n"
    "uniform sampler2D TEX0;\n"
    "uniform sampler2D TEX1;\n"
    "uniform vec4 CON1;\n"
    "void main() {\n"
    "  vec4 a = texture2D(TEX0, gl_TexCoord[0].st);\n"
    "  vec4 b = texture2D(TEX1, gl_TexCoord[1].st);\n"
    "  gl_FragColor = vec4(mix(b.rgb, a.rgb, a.a) * gl_Color.rgb, CON1.a);\n"
    "}\n";

const char kDistanceFadeBody[] =
    "void main() {\n"
    "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
    "  vec4 P = EyePosition();\n"
    "  float D = 1.0 / inversesqrt(dot(P.xyz, P.xyz));\n"
    "  float S = (FADEOFS + D) * FADESCALE;\n"
    "  gl_FrontColor = vec4(FADECOL.xyz, clamp(S, 0.0, 1.0));\n"
    "  gl_FogFragCoord = 0.0;\n"
    "}\n";

const char kTangentSpaceBody[] =
    "void main() {\n"
    "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
    "  vec3 A = vec3(dot(gl_MultiTexCoord1.xyz, MV[0].xyz), dot(gl_MultiTexCoord1.xyz, MV[1].xyz),\n"
    "                dot(gl_MultiTexCoord1.xyz, MV[2].xyz));\n"
    "  vec3 B = vec3(dot(gl_MultiTexCoord2.xyz, MV[0].xyz), dot(gl_MultiTexCoord2.xyz, MV[1].xyz),\n"
    "                dot(gl_MultiTexCoord2.xyz, MV[2].xyz));\n"
    "  vec3 G = vec3(dot(gl_MultiTexCoord3.xyz, MV[0].xyz), dot(gl_MultiTexCoord3.xyz, MV[1].xyz),\n"
    "                dot(gl_MultiTexCoord3.xyz, MV[2].xyz));\n"
    // gl_TexCoord takes constant indices only unless it is given a size.
    "  gl_TexCoord[1] = vec4(dot(A, RT[0].xyz), dot(B, RT[0].xyz), dot(G, RT[0].xyz), 1.0);\n"
    "  gl_TexCoord[2] = vec4(dot(A, RT[1].xyz), dot(B, RT[1].xyz), dot(G, RT[1].xyz), 1.0);\n"
    "  gl_TexCoord[3] = vec4(dot(A, RT[2].xyz), dot(B, RT[2].xyz), dot(G, RT[2].xyz), 1.0);\n"
    "  vec4 R = EyePosition();\n"
    "  R = R * -(1.0 / R.w);\n"
    "  gl_TexCoord[4] = vec4(dot(R.xyz, RT[0].xyz), dot(R.xyz, RT[1].xyz), dot(R.xyz, RT[2].xyz), 1.0);\n"
    "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "  gl_FogFragCoord = 0.0;\n"
    "}\n";

const char kBumpReflectionSource[] =
    "#version 120\n"
    "uniform sampler2D NORMALMAP;\n"
    "uniform samplerCube ENVMAP;\n"
    "uniform samplerCube EYEMAP;\n"
    "void main() {\n"
    "  vec3 n = texture2D(NORMALMAP, gl_TexCoord[0].st).rgb * 2.0 - 1.0;\n"
    "  vec3 t = vec3(dot(gl_TexCoord[1].xyz, n), dot(gl_TexCoord[2].xyz, n), dot(gl_TexCoord[3].xyz, n));\n"
    "  vec3 e = textureCube(EYEMAP, gl_TexCoord[4].xyz).rgb * 2.0 - 1.0;\n"
    "  vec3 r = 2.0 * dot(t, e) * t - dot(t, t) * e;\n"
    "  gl_FragColor = textureCube(ENVMAP, r);\n"
    "}\n";

bool HasEntries()
{
    const qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    return r_gl.glCreateShader != nullptr && r_gl.glShaderSource != nullptr && r_gl.glCompileShader != nullptr &&
           r_gl.glGetShaderiv != nullptr && r_gl.glDeleteShader != nullptr && r_gl.glCreateProgram != nullptr &&
           r_gl.glAttachShader != nullptr && r_gl.glLinkProgram != nullptr && r_gl.glGetProgramiv != nullptr &&
           r_gl.glDeleteProgram != nullptr && r_gl.glUseProgram != nullptr && r_gl.glGetUniformLocation != nullptr &&
           r_gl.glUniform4fv != nullptr && r_gl.glUniform1f != nullptr && r_gl.glUniform1i != nullptr &&
           r_gl.glGetError != nullptr && r_gl.glGetString != nullptr;
}

// The common frame of every build: old errors cleared, the old program deleted, the new one made
// from one shader of the stage; a program that fails to compile or link, or leaves a GL error
// behind, is deleted and its id set to 0.
int BuildProgram(VendorShader a_eShader, GLenum a_nStage, const std::string& a_sSource)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glGetError();
    uint32_t& r_nProgram = s_aPrograms[a_eShader];
    if (r_nProgram != 0) {
        r_gl.glDeleteProgram(r_nProgram);
        r_nProgram = 0;
    }
    const GLuint l_nProgram = r_gl.glCreateProgram();
    if (l_nProgram == 0) {
        return 0;
    }
    r_nProgram = l_nProgram;
    const GLuint l_nShader = r_gl.glCreateShader(a_nStage);
    GLint l_nCompiled = 0;
    GLint l_nLinked = 0;
    if (l_nShader != 0) {
        const GLchar* l_pSource = a_sSource.c_str();
        r_gl.glShaderSource(l_nShader, 1, &l_pSource, nullptr);
        r_gl.glCompileShader(l_nShader);
        r_gl.glGetShaderiv(l_nShader, GL_COMPILE_STATUS, &l_nCompiled);
        if (l_nCompiled != 0) {
            r_gl.glAttachShader(l_nProgram, l_nShader);
            r_gl.glLinkProgram(l_nProgram);
            r_gl.glGetProgramiv(l_nProgram, GL_LINK_STATUS, &l_nLinked);
        }
        // The program keeps the attached shader alive as long as it needs it.
        r_gl.glDeleteShader(l_nShader);
    }
    if (l_nCompiled == 0 || l_nLinked == 0 || r_gl.glGetError() != GL_NO_ERROR) {
        r_gl.glDeleteProgram(l_nProgram);
        r_nProgram = 0;
        return 0;
    }
    return 1;
}

GLint Location(VendorShader a_eShader, const char* a_pName)
{
    const uint32_t l_nProgram = s_aPrograms[a_eShader];
    if (l_nProgram == 0 || a_pName == nullptr) {
        return -1;
    }
    qdv::gl::GL().glUseProgram(l_nProgram);
    return qdv::gl::GL().glGetUniformLocation(l_nProgram, a_pName);
}

void SetSlot(const char* a_pArray, int a_nSlot, const float a_aValue[4])
{
    char l_aName[32];
    std::snprintf(l_aName, sizeof(l_aName), "%s[%d]", a_pArray, a_nSlot);
    SetVendorShaderVector(kVendorShaderLighting, l_aName, a_aValue);
}

// The lighting code of one slot: headlight, ambient-type light or other light.
std::string SlotCode(int a_nSlot, int a_nKind)
{
    const std::string i = std::to_string(a_nSlot);
    std::string l_sCode = "  F = LPOS[" + i + "] - Q;\n  T = inversesqrt(dot(F.xyz, F.xyz));\n  F = F * T;\n";
    if (a_nKind == 0) {
        return l_sCode + "  COL = LAMB[0] * MATDIF + COL;\n  S = max(dot(Nn, F.xyz), 0.0);\n"
                         "  E = LAMB[0] * S;\n  COL = E * MATDIF + COL;\n";
    }
    l_sCode += "  A = 1.0 / (LATT[" + i + "] * (T * T) + 1.0);\n";
    if (a_nKind == 1) {
        l_sCode += "  E = LAMB[" + i + "] * A;\n";
    } else {
        l_sCode += "  S = max(dot(Nn, F.xyz), 0.0);\n  E = LDIF[" + i + "] * A * S;\n";
    }
    return l_sCode + "  COL = E * MATDIF + COL;\n";
}

}  // namespace vendorshaders_cpp

uint32_t GetVendorShader(VendorShader a_eShader)
{
    return a_eShader >= 0 && a_eShader < kVendorShaderCount ? vendorshaders_cpp::s_aPrograms[a_eShader] : 0;
}

bool HasVendorShaderPath()
{
    if (!vendorshaders_cpp::HasEntries()) {
        return false;
    }
    const GLubyte* l_pVersion = qdv::gl::GL().glGetString(GL_VERSION);
    return l_pVersion != nullptr && std::atoi(reinterpret_cast<const char*>(l_pVersion)) >= 2;
}

int BuildVendorShaders()
{
    using namespace vendorshaders_cpp;
    if (!HasVendorShaderPath()) {
        for (int i = 0; i < kVendorShaderLighting; ++i) {
            s_aPrograms[i] = 0;
        }
        return 0;
    }
    const std::string l_sHeader(kVertexHeader);
    BuildProgram(kVendorShaderTwoTexture, GL_FRAGMENT_SHADER, kTwoTextureSource);
    BuildProgram(kVendorShaderDistanceFade, GL_VERTEX_SHADER, l_sHeader + kDistanceFadeBody);
    BuildProgram(kVendorShaderTangentSpace, GL_VERTEX_SHADER, l_sHeader + kTangentSpaceBody);
    const int l_nResult = BuildProgram(kVendorShaderBumpReflection, GL_FRAGMENT_SHADER, kBumpReflectionSource);
    // The samplers sit on the units the render modes bind: A textures 0 and 1, D the normal map on
    // 0, the environment on 3 and the eye-vector map on 4.
    const struct {
        VendorShader m_eShader;
        const char* m_pName;
        int m_nUnit;
    } kUnits[] = {{kVendorShaderTwoTexture, "TEX0", 0},
                  {kVendorShaderTwoTexture, "TEX1", 1},
                  {kVendorShaderBumpReflection, "NORMALMAP", 0},
                  {kVendorShaderBumpReflection, "ENVMAP", 3},
                  {kVendorShaderBumpReflection, "EYEMAP", 4}};
    for (const auto& r_unit : kUnits) {
        const GLint l_nLocation = Location(r_unit.m_eShader, r_unit.m_pName);
        if (l_nLocation >= 0) {
            qdv::gl::GL().glUniform1i(l_nLocation, r_unit.m_nUnit);
        }
    }
    // Setting the samplers bound the programs; the fixed pipeline draws until a pass binds one.
    qdv::gl::GL().glUseProgram(0);
    return l_nResult;
}

void ReleaseVendorShaders()
{
    using namespace vendorshaders_cpp;
    // Without a current context there is nothing to delete in: the context took its programs along.
    if (qdv::window::GetCurrentContext() != nullptr && HasVendorShaderPath()) {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glUseProgram(0);
        for (VendorShader l_eShader : {kVendorShaderLighting, kVendorShaderDistanceFade, kVendorShaderTangentSpace,
                                       kVendorShaderBumpReflection, kVendorShaderTwoTexture}) {
            if (s_aPrograms[l_eShader] != 0) {
                r_gl.glDeleteProgram(s_aPrograms[l_eShader]);
            }
        }
    }
    for (uint32_t& r_nProgram : s_aPrograms) {
        r_nProgram = 0;
    }
}

float VendorLightAttenuation(float a_fRadius)
{
    return 9.0f / (2.0f * a_fRadius * a_fRadius);
}

int BuildLightingVertexShader(const VendorLightSet& a_set)
{
    using namespace vendorshaders_cpp;
    if (!HasVendorShaderPath()) {
        return 0;
    }
    std::string l_sSource = std::string(kVertexHeader) +
                            "void main() {\n"
                            "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
                            "  vec4 P = EyePosition();\n"
                            "  vec4 Q = vec4(dot(P, RT[0]), dot(P, RT[1]), dot(P, RT[2]), dot(P, RT[3]));\n"
                            "  vec3 D = vec3(dot(gl_Normal, MV[0].xyz), dot(gl_Normal, MV[1].xyz), "
                            "dot(gl_Normal, MV[2].xyz));\n"
                            "  vec3 Nn = vec3(dot(D, RT[0].xyz), dot(D, RT[1].xyz), dot(D, RT[2].xyz));\n"
                            "  vec4 COL = gl_Color + AMBIENT;\n"
                            "  vec4 F; vec4 E; float T; float S; float A;\n";
    // The slots the set fills, with what each is.
    struct Slot {
        int m_nKind;  // 0 headlight, 1 ambient-type light, 2 other light
        const VendorLight* m_pLight;
    };
    std::vector<Slot> l_slots;
    if (a_set.m_bHeadlightOn) {
        l_slots.push_back({0, nullptr});
    }
    for (const VendorLight& r_light : a_set.m_lights) {
        if (static_cast<int>(l_slots.size()) >= kVendorLightSlots) {
            break;
        }
        if (!r_light.m_bExcluded) {
            l_slots.push_back({r_light.m_bAmbient ? 1 : 2, &r_light});
        }
    }
    for (size_t i = 0; i < l_slots.size(); ++i) {
        l_sSource += SlotCode(static_cast<int>(i), l_slots[i].m_nKind);
    }
    l_sSource += "  gl_FrontColor = COL * MATCOL;\n}\n";
    if (BuildProgram(kVendorShaderLighting, GL_VERTEX_SHADER, l_sSource) == 0) {
        return 0;
    }
    const float l_aNone[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < l_slots.size(); ++i) {
        const int l_nSlot = static_cast<int>(i);
        if (l_slots[i].m_nKind == 0) {
            const Vector& r_vFirst = a_set.m_vHeadlightFirst;
            const Vector& r_vSecond = a_set.m_vHeadlightSecond;
            const Vector& r_vCamera = a_set.m_vCameraPosition;
            const float l_aFirst[4] = {r_vFirst.x, r_vFirst.y, r_vFirst.z, 1.0f};
            const float l_aSecond[4] = {r_vSecond.x, r_vSecond.y, r_vSecond.z, 1.0f};
            const float l_aPosition[4] = {r_vCamera.x, r_vCamera.y, r_vCamera.z, 0.0f};
            SetSlot("LAMB", l_nSlot, l_aFirst);
            SetSlot("LDIF", l_nSlot, l_aSecond);
            SetSlot("LPOS", l_nSlot, l_aPosition);
            continue;
        }
        const VendorLight& r_light = *l_slots[i].m_pLight;
        const float l_aColour[4] = {r_light.m_fIntensity * r_light.m_vColour.x,
                                    r_light.m_fIntensity * r_light.m_vColour.y,
                                    r_light.m_fIntensity * r_light.m_vColour.z, 1.0f};
        const float l_aPosition[4] = {r_light.m_vPosition.x, r_light.m_vPosition.y, r_light.m_vPosition.z, 0.0f};
        SetSlot("LAMB", l_nSlot, r_light.m_bAmbient ? l_aColour : l_aNone);
        SetSlot("LDIF", l_nSlot, r_light.m_bAmbient ? l_aNone : l_aColour);
        SetSlot("LPOS", l_nSlot, l_aPosition);
        char l_aName[16];
        std::snprintf(l_aName, sizeof(l_aName), "LATT[%d]", l_nSlot);
        SetVendorShaderScalar(kVendorShaderLighting, l_aName, VendorLightAttenuation(r_light.m_fRadius));
    }
    return 1;
}

int SetVendorShaderVector(VendorShader a_eShader, const char* a_pName, const float a_aValue[4])
{
    const GLint l_nLocation = vendorshaders_cpp::Location(a_eShader, a_pName);
    if (l_nLocation < 0) {
        return 0;
    }
    qdv::gl::GL().glUniform4fv(l_nLocation, 1, a_aValue);
    return 1;
}

int SetVendorShaderScalar(VendorShader a_eShader, const char* a_pName, float a_fValue)
{
    const GLint l_nLocation = vendorshaders_cpp::Location(a_eShader, a_pName);
    if (l_nLocation < 0) {
        return 0;
    }
    qdv::gl::GL().glUniform1f(l_nLocation, a_fValue);
    return 1;
}
