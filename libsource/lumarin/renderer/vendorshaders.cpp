// The client's GLSL programs: the build frame shared by all five, the sources, and the slot code
// of the lighting program generated for each light set.
#include "lumarin/vendorshaders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lumarin/camera.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumhost.h"
#include "lumarin/part.h"
#include "platform/gldispatch.h"
#include "platform/window.h"

namespace vendorshaders_cpp {

// Each program here holds a single stage, and GL's fixed pipeline supplies the other when it runs
// alone. 0 means not built, and Built then treats the shader as unbound.
uint32_t s_aPrograms[kVendorShaderCount] = {0, 0, 0, 0, 0};
// What each program was built from, for the pair programs linked from two of them.
std::string s_aSources[kVendorShaderCount];
// Has to agree with the stage passed to BuildProgram: SetUniform uses it to decide whether the
// shader's pairs lie along a row or down a column of s_aPairs.
GLenum s_aStages[kVendorShaderCount] = {GL_FRAGMENT_SHADER, GL_VERTEX_SHADER, GL_VERTEX_SHADER, GL_FRAGMENT_SHADER,
                                        GL_VERTEX_SHADER};

// A value loaded into a shader, kept for the pair programs linked after it.
struct Uniform {
    std::string m_sName;
    float m_aValue[4];
    // True loads m_aValue[0] with glUniform1f, false all four floats with glUniform4fv. GL rejects
    // a call that does not match the type declared in the shader.
    bool m_bScalar;
};
// Holds at most one entry for a name. Uniform values belong to one GL program object, so a pair
// linked later starts from zero and needs these loaded again.
std::vector<Uniform> s_aUniforms[kVendorShaderCount];

// Pair programs by [vertex shader][fragment shader]; 0 until first bound together.
uint32_t s_aPairs[kVendorShaderCount][kVendorShaderCount] = {};
// The shaders asked for, whether or not they are built. ApplyBindings turns the two requests into
// one program.
VendorShader s_eBoundVertex = kVendorShaderNone;
VendorShader s_eBoundFragment = kVendorShaderNone;
// The program ApplyBindings last made current, 0 for the fixed pipeline. SetUniform changes
// programs to load a value and comes back to this one.
uint32_t s_nInUse = 0;
// The slot kinds L was last built for; empty before the first build.
std::vector<int> s_lightingKinds;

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

// The alpha of TEX0 weighs it against TEX1: a.a = 0.25 gives a quarter of a and three quarters of
// b. The output alpha is CON1's alone.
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

// 1.0 / inversesqrt(x) is the square root of x, so D is the distance from the eye. With FADEOFS =
// -10 and FADESCALE = 0.1 a vertex at distance 10 gets alpha 0, at 15 gets 0.5 and from 20 on 1.
// The text needs kVertexHeader in front for its uniforms and EyePosition.
const char kDistanceFadeBody[] =
    "void main() {\n"
    "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
    "  vec4 P = EyePosition();\n"
    "  float D = 1.0 / inversesqrt(dot(P.xyz, P.xyz));\n"
    "  float S = (FADEOFS + D) * FADESCALE;\n"
    "  gl_FrontColor = vec4(FADECOL.xyz, clamp(S, 0.0, 1.0));\n"
    "  gl_FogFragCoord = 0.0;\n"
    "}\n";

// Texture coordinates 1 to 3 bring three vectors, which MV and then RT rotate. They leave
// transposed: gl_TexCoord[1] holds the first components of A, B and G, so its dot product with a
// normal in the fragment shader gives the first component of the rotated normal. gl_TexCoord[4] is
// the vector from the vertex to the eye, rotated by RT alone because it starts in eye space.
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

// The three rows from the vertex stage turn the map's normal into t. r is the reflection of e
// about t, scaled by dot(t, t); t needs no normalising because a cube map lookup depends on
// direction alone. With t = (0, 0, 2) and e = (0, 0, 1), r is (0, 0, 8) - (0, 0, 4) = (0, 0, 4).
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

// BuildProgram, PairProgram and SetUniform call these entries without testing them, so the way to
// them has to lead through this check. glGetFloatv is not in the list; LoadVendorRows tests it
// itself.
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

void DeletePairsOf(VendorShader a_eShader);

// The common frame of every build: old errors cleared, the old program deleted, the new one made
// from one shader of the stage; a program that fails to compile or link, or leaves a GL error
// behind, is deleted and its id set to 0.
int BuildProgram(VendorShader a_eShader, GLenum a_nStage, const std::string& a_sSource)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // An error left by earlier calls would otherwise be read by the test at the end and make a
    // good program count as failed.
    r_gl.glGetError();
    uint32_t& r_nProgram = s_aPrograms[a_eShader];
    // The pairs and the values kept belong to the program that goes.
    DeletePairsOf(a_eShader);
    s_aUniforms[a_eShader].clear();
    // Kept as text because the shader object is deleted below; PairProgram compiles it afresh.
    // After a failed build the text stays but is not used, since the program id is 0.
    s_aSources[a_eShader] = a_sSource;
    if (r_nProgram != 0) {
        // GL puts off deleting a program that is current until another takes its place, which is
        // one reason both builders finish with ApplyBindings.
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

// The samplers sit on the units the render modes bind: A textures 0 and 1, D the normal map on 0,
// the environment on 3 and the eye-vector map on 4.
const struct {
    VendorShader m_eShader;
    const char* m_pName;
    int m_nUnit;
} kUnits[] = {{kVendorShaderTwoTexture, "TEX0", 0},
              {kVendorShaderTwoTexture, "TEX1", 1},
              {kVendorShaderBumpReflection, "NORMALMAP", 0},
              {kVendorShaderBumpReflection, "ENVMAP", 3},
              {kVendorShaderBumpReflection, "EYEMAP", 4}};

// Leaves the program bound.
void SetSamplers(uint32_t a_nProgram, VendorShader a_eShader)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // glUniform1i writes to the current program, so the bind has to come before the loop.
    r_gl.glUseProgram(a_nProgram);
    for (const auto& r_unit : kUnits) {
        if (r_unit.m_eShader != a_eShader) {
            continue;
        }
        const GLint l_nLocation = r_gl.glGetUniformLocation(a_nProgram, r_unit.m_pName);
        if (l_nLocation >= 0) {
            r_gl.glUniform1i(l_nLocation, r_unit.m_nUnit);
        }
    }
}

// Loads one value into a program that is bound; false when the program has no such uniform.
bool LoadUniform(uint32_t a_nProgram, const Uniform& a_uniform)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // kVertexHeader declares more uniforms than one body reads, and GL gives the unread ones no
    // location. Loading MATCOL into the distance fade program, for example, returns false.
    const GLint l_nLocation = r_gl.glGetUniformLocation(a_nProgram, a_uniform.m_sName.c_str());
    if (l_nLocation < 0) {
        return false;
    }
    if (a_uniform.m_bScalar) {
        r_gl.glUniform1f(l_nLocation, a_uniform.m_aValue[0]);
    } else {
        r_gl.glUniform4fv(l_nLocation, 1, a_uniform.m_aValue);
    }
    return true;
}

// Searches the row and the column of a_eShader, since it may be either half of a pair;
// kVendorShaderNone drops the whole table. The zeroed ids make PairProgram link again when the two
// are next bound together.
void DeletePairsOf(VendorShader a_eShader)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    for (int v = 0; v < kVendorShaderCount; ++v) {
        for (int f = 0; f < kVendorShaderCount; ++f) {
            uint32_t& r_nPair = s_aPairs[v][f];
            if (r_nPair != 0 && (v == a_eShader || f == a_eShader || a_eShader == kVendorShaderNone)) {
                if (r_gl.glDeleteProgram != nullptr) {
                    r_gl.glDeleteProgram(r_nPair);
                }
                r_nPair = 0;
            }
        }
    }
}

// Returns a shader object that the caller has to delete, or 0 with nothing left behind when it
// does not compile.
GLuint CompileStage(GLenum a_nStage, const std::string& a_sSource)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    const GLuint l_nShader = r_gl.glCreateShader(a_nStage);
    if (l_nShader == 0) {
        return 0;
    }
    const GLchar* l_pSource = a_sSource.c_str();
    r_gl.glShaderSource(l_nShader, 1, &l_pSource, nullptr);
    r_gl.glCompileShader(l_nShader);
    GLint l_nCompiled = 0;
    r_gl.glGetShaderiv(l_nShader, GL_COMPILE_STATUS, &l_nCompiled);
    if (l_nCompiled == 0) {
        r_gl.glDeleteShader(l_nShader);
        return 0;
    }
    return l_nShader;
}

// The program of a vertex and a fragment shader together, linked on first use with the samplers
// and every value loaded into either so far; 0 when it does not link.
uint32_t PairProgram(VendorShader a_eVertex, VendorShader a_eFragment)
{
    // Set at the very end, once linking has succeeded. A failed pair stays 0, so the next
    // ApplyBindings with the same two shaders compiles and links them again.
    uint32_t& r_nPair = s_aPairs[a_eVertex][a_eFragment];
    if (r_nPair != 0) {
        return r_nPair;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glGetError();
    const GLuint l_nProgram = r_gl.glCreateProgram();
    if (l_nProgram == 0) {
        return 0;
    }
    const GLuint l_nVertex = CompileStage(GL_VERTEX_SHADER, s_aSources[a_eVertex]);
    const GLuint l_nFragment = CompileStage(GL_FRAGMENT_SHADER, s_aSources[a_eFragment]);
    GLint l_nLinked = 0;
    if (l_nVertex != 0 && l_nFragment != 0) {
        r_gl.glAttachShader(l_nProgram, l_nVertex);
        r_gl.glAttachShader(l_nProgram, l_nFragment);
        r_gl.glLinkProgram(l_nProgram);
        r_gl.glGetProgramiv(l_nProgram, GL_LINK_STATUS, &l_nLinked);
    }
    for (const GLuint l_nShader : {l_nVertex, l_nFragment}) {
        if (l_nShader != 0) {
            r_gl.glDeleteShader(l_nShader);
        }
    }
    if (l_nLinked == 0 || r_gl.glGetError() != GL_NO_ERROR) {
        r_gl.glDeleteProgram(l_nProgram);
        return 0;
    }
    // Comes before the values because it leaves the new program bound, as LoadUniform needs. The
    // samplers are declared in the fragment sources, so the fragment shader picks the rows of
    // kUnits.
    SetSamplers(l_nProgram, a_eFragment);
    for (const VendorShader l_eShader : {a_eVertex, a_eFragment}) {
        for (const Uniform& r_uniform : s_aUniforms[l_eShader]) {
            LoadUniform(l_nProgram, r_uniform);
        }
    }
    r_nPair = l_nProgram;
    return r_nPair;
}

// Maps a shader that is out of range or has no program to kVendorShaderNone, so ApplyBindings can
// use a real result as an index without further checks.
VendorShader Built(VendorShader a_eShader)
{
    return a_eShader >= 0 && a_eShader < kVendorShaderCount && s_aPrograms[a_eShader] != 0 ? a_eShader
                                                                                            : kVendorShaderNone;
}

// Runs the program of the two bindings.
void ApplyBindings()
{
    // Two built shaders run as a pair, one built shader runs its own program beside the fixed
    // pipeline's other stage, and none gives program 0. A pair that does not link also ends as 0,
    // not as one of its halves.
    const VendorShader l_eVertex = Built(s_eBoundVertex);
    const VendorShader l_eFragment = Built(s_eBoundFragment);
    uint32_t l_nProgram = 0;
    if (l_eVertex != kVendorShaderNone && l_eFragment != kVendorShaderNone) {
        l_nProgram = PairProgram(l_eVertex, l_eFragment);
    } else if (l_eVertex != kVendorShaderNone) {
        l_nProgram = s_aPrograms[l_eVertex];
    } else if (l_eFragment != kVendorShaderNone) {
        l_nProgram = s_aPrograms[l_eFragment];
    }
    s_nInUse = l_nProgram;
    qdv::gl::GL().glUseProgram(l_nProgram);
}

// Keeps the value and loads it into the shader's program and its pairs; the bound program stays.
int SetUniform(VendorShader a_eShader, const char* a_pName, const float a_aValue[4], bool a_bScalar)
{
    // A shader that is not built takes no values, so loading has to follow the build.
    if (a_eShader < 0 || a_eShader >= kVendorShaderCount || s_aPrograms[a_eShader] == 0 || a_pName == nullptr) {
        return 0;
    }
    Uniform l_uniform{a_pName, {a_aValue[0], a_bScalar ? 0.0f : a_aValue[1], a_bScalar ? 0.0f : a_aValue[2],
                                a_bScalar ? 0.0f : a_aValue[3]},
                      a_bScalar};
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // glUniform calls reach the current program alone, hence the switch to the shader's own
    // program and then to its pairs. A pair not linked yet gets the value from s_aUniforms when
    // PairProgram makes it.
    r_gl.glUseProgram(s_aPrograms[a_eShader]);
    const bool l_bLoaded = LoadUniform(s_aPrograms[a_eShader], l_uniform);
    if (l_bLoaded) {
        for (int i = 0; i < kVendorShaderCount; ++i) {
            const bool l_bVertex = s_aStages[a_eShader] == GL_VERTEX_SHADER;
            const uint32_t l_nPair = l_bVertex ? s_aPairs[a_eShader][i] : s_aPairs[i][a_eShader];
            if (l_nPair != 0) {
                r_gl.glUseProgram(l_nPair);
                LoadUniform(l_nPair, l_uniform);
            }
        }
        std::vector<Uniform>& r_kept = s_aUniforms[a_eShader];
        bool l_bKept = false;
        for (Uniform& r_uniform : r_kept) {
            if (r_uniform.m_sName == l_uniform.m_sName) {
                r_uniform = l_uniform;
                l_bKept = true;
            }
        }
        if (!l_bKept) {
            r_kept.push_back(l_uniform);
        }
    }
    // Puts back the program the bindings chose, so loading a value between two draws does not
    // change what the next one runs.
    r_gl.glUseProgram(s_nInUse);
    return l_bLoaded ? 1 : 0;
}

// Slot 2 of LDIF becomes the name LDIF[2]. The result is dropped because a slot's code need not
// read both LAMB and LDIF, and an element the program does not use may have no location.
void SetSlot(const char* a_pArray, int a_nSlot, const float a_aValue[4])
{
    char l_aName[32];
    std::snprintf(l_aName, sizeof(l_aName), "%s[%d]", a_pArray, a_nSlot);
    SetVendorShaderVector(kVendorShaderLighting, l_aName, a_aValue);
}

// The lighting code of one slot: headlight, ambient-type light or other light.
std::string SlotCode(int a_nSlot, int a_nKind)
{
    // The text is one step of the main() in BuildLighting: it reads Q and Nn, reuses the
    // temporaries declared there and adds to COL, so the steps of several slots can follow one
    // another. F ends as the unit vector from the vertex to the light.
    const std::string i = std::to_string(a_nSlot);
    std::string l_sCode = "  F = LPOS[" + i + "] - Q;\n  T = inversesqrt(dot(F.xyz, F.xyz));\n  F = F * T;\n";
    // The headlight adds its colour once flat and once scaled by the angle to the normal. LAMB[0]
    // can be written as a constant because SlotsOf puts the headlight in slot 0.
    if (a_nKind == 0) {
        return l_sCode + "  COL = LAMB[0] * MATDIF + COL;\n  S = max(dot(Nn, F.xyz), 0.0);\n"
                         "  E = LAMB[0] * S;\n  COL = E * MATDIF + COL;\n";
    }
    l_sCode += "  A = 1.0 / (LATT[" + i + "] * (T * T) + 1.0);\n";
    // An ambient-type light has no angle term and reads LAMB. Another light reads LDIF and is
    // scaled by the cosine between normal and F, cut at 0 for surfaces turned away. LoadSlots
    // fills the two arrays to match.
    if (a_nKind == 1) {
        l_sCode += "  E = LAMB[" + i + "] * A;\n";
    } else {
        l_sCode += "  S = max(dot(Nn, F.xyz), 0.0);\n  E = LDIF[" + i + "] * A * S;\n";
    }
    return l_sCode + "  COL = E * MATDIF + COL;\n";
}

// One slot of L: what it is and, for a light, which.
struct Slot {
    int m_nKind;  // 0 headlight, 1 ambient-type light, 2 other light
    // Null for the headlight, otherwise a pointer into the m_lights of the set given to SlotsOf.
    // The slots may be used only while that set lives and its list is unchanged.
    const VendorLight* m_pLight;
};

// The slots the set fills: the headlight first when on, then the kept lights, at most
// kVendorLightSlots in all.
std::vector<Slot> SlotsOf(const VendorLightSet& a_set)
{
    // The position in this vector is the slot number in the GLSL arrays. With the headlight on and
    // lights that are ambient, excluded and other, the kinds are 0, 1 and 2: an excluded light
    // takes no slot.
    std::vector<Slot> l_slots;
    if (a_set.m_bHeadlightOn) {
        l_slots.push_back({0, nullptr});
    }
    for (const VendorLight& r_light : a_set.m_lights) {
        // The arrays in kVertexHeader have 8 elements, so kVendorLightSlots must not exceed that.
        // Lights past the limit are dropped in list order.
        if (static_cast<int>(l_slots.size()) >= kVendorLightSlots) {
            break;
        }
        if (!r_light.m_bExcluded) {
            l_slots.push_back({r_light.m_bAmbient ? 1 : 2, &r_light});
        }
    }
    return l_slots;
}

// Apart from the slot number, the kind is all that SlotCode's text depends on, so two sets with
// equal kinds can share one compiled program.
std::vector<int> KindsOf(const std::vector<Slot>& a_slots)
{
    std::vector<int> l_kinds;
    for (const Slot& r_slot : a_slots) {
        l_kinds.push_back(r_slot.m_nKind);
    }
    return l_kinds;
}

void LoadSlots(const VendorLightSet& a_set, const std::vector<Slot>& a_slots)
{
    const float l_aNone[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < a_slots.size(); ++i) {
        const int l_nSlot = static_cast<int>(i);
        if (a_slots[i].m_nKind == 0) {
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
        const VendorLight& r_light = *a_slots[i].m_pLight;
        // The GLSL has no uniform for the intensity, so it is folded into the colour: intensity 2
        // with a component of 0.5 loads 1.0.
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
}

int BuildLighting(const VendorLightSet& a_set, const std::vector<Slot>& a_slots)
{
    // P is the vertex in eye space. The RT rows take it on to Q, the space of the light positions,
    // and the normal goes the same way without the translation. With no slots the program still
    // gives the vertex colour plus AMBIENT, times MATCOL.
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
    for (size_t i = 0; i < a_slots.size(); ++i) {
        l_sSource += SlotCode(static_cast<int>(i), a_slots[i].m_nKind);
    }
    l_sSource += "  gl_FrontColor = COL * MATCOL;\n}\n";
    // Cleared ahead of the build so that a failure does not leave kinds describing a program that
    // is gone.
    s_lightingKinds.clear();
    // A new program starts with its uniforms at zero and the kept values are dropped. LoadSlots
    // restores the slots alone, so the caller has to load the MV and RT rows, AMBIENT, MATDIF and
    // MATCOL afterwards.
    const int l_nBuilt = BuildProgram(kVendorShaderLighting, GL_VERTEX_SHADER, l_sSource);
    if (l_nBuilt != 0) {
        s_lightingKinds = KindsOf(a_slots);
        LoadSlots(a_set, a_slots);
    }
    // A bound L runs its new program (or none).
    ApplyBindings();
    return l_nBuilt;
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
    // atoi stops at the first dot, so a version that starts with 2.1 gives 2. A null string counts
    // as no path.
    const GLubyte* l_pVersion = qdv::gl::GL().glGetString(GL_VERSION);
    return l_pVersion != nullptr && std::atoi(reinterpret_cast<const char*>(l_pVersion)) >= 2;
}

// The lighting program is not built here, as it needs a light set. The return value reports the
// bump reflection program alone; the state of the others is asked through GetVendorShader.
int BuildVendorShaders()
{
    using namespace vendorshaders_cpp;
    // Unbound first, so that the ApplyBindings at the end selects program 0 and a later bind is
    // not taken for a repeat.
    s_eBoundVertex = kVendorShaderNone;
    s_eBoundFragment = kVendorShaderNone;
    if (!HasVendorShaderPath()) {
        for (int i = 0; i < kVendorShaderLighting; ++i) {
            s_aPrograms[i] = 0;
        }
        s_nInUse = 0;
        return 0;
    }
    const std::string l_sHeader(kVertexHeader);
    BuildProgram(kVendorShaderTwoTexture, GL_FRAGMENT_SHADER, kTwoTextureSource);
    BuildProgram(kVendorShaderDistanceFade, GL_VERTEX_SHADER, l_sHeader + kDistanceFadeBody);
    BuildProgram(kVendorShaderTangentSpace, GL_VERTEX_SHADER, l_sHeader + kTangentSpaceBody);
    const int l_nResult = BuildProgram(kVendorShaderBumpReflection, GL_FRAGMENT_SHADER, kBumpReflectionSource);
    for (const VendorShader l_eShader : {kVendorShaderTwoTexture, kVendorShaderBumpReflection}) {
        if (s_aPrograms[l_eShader] != 0) {
            SetSamplers(s_aPrograms[l_eShader], l_eShader);
        }
    }
    // The fixed pipeline draws until a pass binds a program.
    ApplyBindings();
    return l_nResult;
}

// Ends with no program, pair, kept value or binding, whether or not a context is current, so names
// from the old context cannot be bound or deleted in the next.
void ReleaseVendorShaders()
{
    using namespace vendorshaders_cpp;
    // Without a current context there is nothing to delete in: the context took its programs along.
    if (qdv::window::GetCurrentContext() != nullptr && HasVendorShaderPath()) {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        // A program in use would only be marked for deletion, so the fixed pipeline is selected
        // first.
        r_gl.glUseProgram(0);
        for (VendorShader l_eShader : {kVendorShaderLighting, kVendorShaderDistanceFade, kVendorShaderTangentSpace,
                                       kVendorShaderBumpReflection, kVendorShaderTwoTexture}) {
            if (s_aPrograms[l_eShader] != 0) {
                r_gl.glDeleteProgram(s_aPrograms[l_eShader]);
            }
        }
        DeletePairsOf(kVendorShaderNone);
    }
    for (uint32_t& r_nProgram : s_aPrograms) {
        r_nProgram = 0;
    }
    for (auto& r_row : s_aPairs) {
        for (uint32_t& r_nPair : r_row) {
            r_nPair = 0;
        }
    }
    for (std::vector<Uniform>& r_kept : s_aUniforms) {
        r_kept.clear();
    }
    s_lightingKinds.clear();
    s_eBoundVertex = kVendorShaderNone;
    s_eBoundFragment = kVendorShaderNone;
    s_nInUse = 0;
}

// A radius of 3 gives 9 / 18 = 0.5, and a radius of 6 a quarter of that, 0.125. LoadSlots puts the
// value into LATT.
float VendorLightAttenuation(float a_fRadius)
{
    return 9.0f / (2.0f * a_fRadius * a_fRadius);
}

// Compiles even when the slot kinds are unchanged and does not bind the result.
// UseLightingVertexShader is the call that reuses a program and binds it.
int BuildLightingVertexShader(const VendorLightSet& a_set)
{
    using namespace vendorshaders_cpp;
    if (!HasVendorShaderPath()) {
        return 0;
    }
    return BuildLighting(a_set, SlotsOf(a_set));
}

int UseLightingVertexShader(const VendorLightSet& a_set)
{
    using namespace vendorshaders_cpp;
    if (!HasVendorShaderPath()) {
        return 0;
    }
    // A set with no slots has the same empty kinds as a program not built yet, so the test below
    // asks for the program id as well.
    const std::vector<Slot> l_slots = SlotsOf(a_set);
    // Compiling is dear and the values change with every fade: the same kinds of slots take the
    // new values in the program there is.
    if (s_aPrograms[kVendorShaderLighting] != 0 && KindsOf(l_slots) == s_lightingKinds) {
        LoadSlots(a_set, l_slots);
    } else if (BuildLighting(a_set, l_slots) == 0) {
        // Otherwise a vertex program bound earlier would go on drawing for a caller that was told
        // 0.
        BindVendorVertexShader(kVendorShaderNone);
        return 0;
    }
    BindVendorVertexShader(kVendorShaderLighting);
    return 1;
}

int SetVendorShaderVector(VendorShader a_eShader, const char* a_pName, const float a_aValue[4])
{
    return vendorshaders_cpp::SetUniform(a_eShader, a_pName, a_aValue, false);
}

int SetVendorShaderScalar(VendorShader a_eShader, const char* a_pName, float a_fValue)
{
    const float l_aValue[4] = {a_fValue, 0.0f, 0.0f, 0.0f};
    return vendorshaders_cpp::SetUniform(a_eShader, a_pName, l_aValue, true);
}

void BindVendorVertexShader(VendorShader a_eShader)
{
    using namespace vendorshaders_cpp;
    // A repeated bind is skipped unless s_nInUse is 0. In that case the shader may have been asked
    // for before it was built, or its pair may have failed to link, and ApplyBindings gets another
    // try.
    if (a_eShader == s_eBoundVertex && (a_eShader == kVendorShaderNone || s_nInUse != 0)) {
        return;
    }
    s_eBoundVertex = a_eShader;
    if (HasEntries()) {
        ApplyBindings();
    }
}

void BindVendorFragmentShader(VendorShader a_eShader)
{
    using namespace vendorshaders_cpp;
    // The vertex binding is left alone. With both set, ApplyBindings looks for their pair; taking
    // one away falls back to the other's own program.
    if (a_eShader == s_eBoundFragment && (a_eShader == kVendorShaderNone || s_nInUse != 0)) {
        return;
    }
    s_eBoundFragment = a_eShader;
    if (HasEntries()) {
        ApplyBindings();
    }
}

// Answers what was asked for, which may be a shader that is not built; GetVendorProgramInUse tells
// what ApplyBindings selected.
VendorShader GetBoundVendorVertexShader() { return vendorshaders_cpp::s_eBoundVertex; }
VendorShader GetBoundVendorFragmentShader() { return vendorshaders_cpp::s_eBoundFragment; }
uint32_t GetVendorProgramInUse() { return vendorshaders_cpp::s_nInUse; }

// Copies camera, headlight and selected lights into plain values for SlotsOf and LoadSlots.
// Without a camera the position is the origin, and without a manager the set holds no lights
// beyond the headlight.
VendorLightSet GatherVendorLights(const LightManager* a_pManager, int a_bFirstList)
{
    VendorLightSet l_set;
    const Camera* l_pCamera = GetCurrentCamera();
    l_set.m_vCameraPosition = l_pCamera != nullptr ? l_pCamera->GetPosition() : Vector{0.0f, 0.0f, 0.0f};
    l_set.m_bHeadlightOn = GetHeadlightState() == 1;
    // The order the fixed pipeline's light 0 takes them: ambient, then diffuse.
    l_set.m_vHeadlightFirst = GetHeadlightAmbient();
    l_set.m_vHeadlightSecond = GetHeadlightDiffuse();
    if (a_pManager == nullptr) {
        return l_set;
    }
    const LightManager& r_manager = *a_pManager;
    const List<PartLight*>& l_list = a_bFirstList != 0 ? r_manager.GetFullSelection() : r_manager.GetDynamicSelection();
    for (int32_t i = 0; i < l_list.Num(); ++i) {
        const PartLight* l_pLight = l_list[i];
        if (l_pLight == nullptr) {
            continue;
        }
        VendorLight l_light;
        l_light.m_vPosition = l_pLight->m_worldPosition;
        l_light.m_vColour = l_pLight->m_colour;
        l_light.m_fIntensity = l_pLight->m_fMultiplier;
        l_light.m_fRadius = l_pLight->m_fRadius;
        l_light.m_bAmbient = l_pLight->m_nAmbientOnly != 0;
        // The light stays in the set and is only marked; SlotsOf passes it over. While shadow
        // lights are suspended, the dynamic shadow candidates therefore take no slot.
        l_light.m_bExcluded =
            r_manager.AreShadowLightsSuspended() && r_manager.GetDynamicShadowCandidates().Contains(l_list[i]) != 0;
        l_set.m_lights.push_back(l_light);
    }
    return l_set;
}

void LoadVendorRows(VendorShader a_eShader)
{
    // Reads the modelview matrix at the moment of the call, so the matrix for the coming draw has
    // to be in place. A shader that is not built takes nothing, as SetUniform refuses it.
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    GLfloat l_aModelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (r_gl.glGetFloatv != nullptr) {
        r_gl.glGetFloatv(GL_MODELVIEW_MATRIX, l_aModelview);
    }
    // GL keeps its matrices by columns; the programs take rows.
    for (int r = 0; r < 4; ++r) {
        // Row 0 is made of elements 0, 4, 8 and 12, the last being the x translation, so its dot
        // product with a vertex gives the eye-space x.
        const float l_aRow[4] = {l_aModelview[r], l_aModelview[4 + r], l_aModelview[8 + r], l_aModelview[12 + r]};
        char l_aName[8];
        std::snprintf(l_aName, sizeof(l_aName), "MV[%d]", r);
        SetVendorShaderVector(a_eShader, l_aName, l_aRow);
    }
    Vector l_eye{0.0f, 0.0f, 0.0f};
    Quaternion l_q{1.0f, 0.0f, 0.0f, 0.0f};
    if (const Camera* l_pCamera = GetCurrentCamera()) {
        l_eye = l_pCamera->GetPosition();
        l_q = l_pCamera->GetOrientation();
    }
    // The rotation of the camera's unit quaternion with its position as fourth column takes
    // eye-space points back to the space the camera is placed in. For a quarter turn about z (w =
    // z = 0.7071) row 0 is (0, -1, 0, eye.x) and row 1 is (1, 0, 0, eye.y), so (1, 0, 0) becomes
    // (0, 1, 0) plus the eye.
    const float l_aRows[4][4] = {
        {1.0f - 2.0f * (l_q.y * l_q.y + l_q.z * l_q.z), 2.0f * (l_q.x * l_q.y - l_q.z * l_q.w),
         2.0f * (l_q.x * l_q.z + l_q.y * l_q.w), l_eye.x},
        {2.0f * (l_q.x * l_q.y + l_q.z * l_q.w), 1.0f - 2.0f * (l_q.x * l_q.x + l_q.z * l_q.z),
         2.0f * (l_q.y * l_q.z - l_q.x * l_q.w), l_eye.y},
        {2.0f * (l_q.x * l_q.z - l_q.y * l_q.w), 2.0f * (l_q.y * l_q.z + l_q.x * l_q.w),
         1.0f - 2.0f * (l_q.x * l_q.x + l_q.y * l_q.y), l_eye.z},
        {0.0f, 0.0f, 0.0f, 1.0f}};
    for (int r = 0; r < 4; ++r) {
        char l_aName[8];
        std::snprintf(l_aName, sizeof(l_aName), "RT[%d]", r);
        SetVendorShaderVector(a_eShader, l_aName, l_aRows[r]);
    }
}

bool UseVendorTwoTexture()
{
    return GetLumHostKind() == LumHostKind::kClient && GetVendorShader(kVendorShaderTwoTexture) != 0;
}

// The two programs are the vertex and fragment halves of one effect: the fragment source reads the
// rows the tangent space program writes, so one without the other is not enough.
bool UseVendorBumpReflection()
{
    return GetLumHostKind() == LumHostKind::kClient && GetVendorShader(kVendorShaderTangentSpace) != 0 &&
           GetVendorShader(kVendorShaderBumpReflection) != 0;
}
