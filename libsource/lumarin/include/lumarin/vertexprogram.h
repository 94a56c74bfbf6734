// Vertex programs (GL_NV_vertex_program, "!!VP1.0" texts of at most 128 instructions). A
// VertexProgram holds one program text, loads it into the driver on its first bind and binds it.
// A program that lights its vertices gets, when the lights change, the lighting code that the
// current scene's light manager writes for its current lights (LightManager::BuildLightingProgram)
// appended before its "END".
//
// The lights change between drawing passes: the scene calls InvalidateVertexPrograms at the start
// of each pass, and a program with lighting code loads again on its first bind after that, once.
//
// Constant registers shared by every program of the engine (96 of them):
//   c[0]-c[3]    modelview-projection matrix   tracked (TrackVertexProgramMatrices)
//   c[4]-c[7]    inverse modelview matrix      tracked
//   c[8]-c[11]   modelview matrix              tracked
//   c[15]        colour scale, 1,1,1,1 normally
//   c[16], c[17] skinning parameters; c[18] up: three rows per bone slot
//   c[20]-c[22]  fog range, fog colour and clamp of the fog output program
//   c[83]-c[87]  the headlight while it is on, otherwise the first light; five registers more for
//                each further light, counting down
//   c[88]        camera position
//   c[89]-c[92]  eye-to-world rows
//   c[93]        emissive colour plus the scene's ambient colour, w 1
//   c[94]        diffuse colour, w = alpha
//   c[95]        ambient colour, w 1
// In the lighting code R10 is the position, R11 the normal and R9 the colour being summed.
//
// Engine thread only; the generation counter is process-wide.
#pragma once

#include <cstdint>
#include <string>

class Part;

// Register numbers of the layout above.
constexpr int kVPRegModelViewProjection = 0;
constexpr int kVPRegInverseModelView = 4;
constexpr int kVPRegModelView = 8;
constexpr int kVPRegColourScale = 15;
constexpr int kVPRegSkinParameters = 16;
constexpr int kVPRegFirstBone = 18;
constexpr int kVPRegFogRange = 20;
constexpr int kVPRegFogColour = 21;
constexpr int kVPRegFogClamp = 22;
constexpr int kVPRegFirstLight = 87;
constexpr int kVPRegsPerLight = 5;
constexpr int kVPRegCameraPosition = 88;
constexpr int kVPRegEyeToWorldLast = 89;
constexpr int kVPRegEyeToWorldFirst = 92;
constexpr int kVPRegEmissive = 93;
constexpr int kVPRegDiffuse = 94;
constexpr int kVPRegAmbient = 95;

// The extension's limit; a program text with more instructions is refused.
constexpr int kVPMaxInstructions = 128;

// Instructions of a program text: each ends with a ';'.
int CountVertexProgramInstructions(const std::string& a_sText);

class VertexProgram {
public:
    // Copies the text (the program without lighting code and without "END") and works out how
    // many lights its lighting code may cover.
    explicit VertexProgram(const char* a_pSource);
    // Deletes the driver's program when there is one.
    ~VertexProgram();
    VertexProgram(const VertexProgram&) = delete;
    VertexProgram& operator=(const VertexProgram&) = delete;

    // Makes the program current, loading it first when it never was, or when it lights its
    // vertices and the generation moved on since it was loaded with a text that differs. The part
    // tells whether the lights are those of static scene geometry (a part of no object). 1 when
    // the program is bound; 0, with a log line, when its text is over the instruction limit:
    // nothing is loaded then and the program that was bound stays bound.
    int Bind(const Part* a_pPart, int a_bWithLighting);

    const std::string& GetSource() const { return m_sSource; }
    // The text as last assembled (loaded, kept or refused): source, lighting code and "END".
    const std::string& GetAssembledText() const { return m_sAssembled; }
    uint32_t GetProgramId() const { return m_nProgramId; }
    // (117 - instructions of the source) / 12, rounded towards zero: 0 or less leaves no room.
    int32_t GetLightSlots() const { return m_nLightSlots; }
    int32_t GetGeneration() const { return m_nGeneration; }

private:
    std::string m_sSource;
    std::string m_sAssembled;
    // The text the driver's program was last loaded from.
    std::string m_sLoaded;
    uint32_t m_nProgramId = 0;
    int32_t m_nLightSlots;
    int32_t m_nGeneration = 0;
    // The text of this generation was over the limit.
    bool m_bRefused = false;
};

// Makes every program with lighting code out of date.
void InvalidateVertexPrograms();
int32_t GetVertexProgramGeneration();

// Has the driver track the three matrices into c[0], c[4] and c[8], then binds program 0. The
// context set-up calls it when the extension is there.
void TrackVertexProgramMatrices();

// The engine's program texts.
// The standard program: transforms the vertex, gives the lighting code the eye-space position and
// normal, and passes colour, fog coordinate and four texture coordinates (room for 8 lights).
extern const char StandardVertexProgram[];
// Bump and shine: turns the tangent frame (texture sets 4 to 6) into eye space for cube-map
// lookups; no lighting code.
extern const char BumpyShinyVertexProgram[];
// Linear fog factor from the eye distance and the fog range in c[20]; no lighting code.
extern const char FogOutputVertexProgram[];
// Skinning with four bones a vertex (bone rows from c[18], indices in the secondary colour,
// weights in the weight attribute): fog factor into the secondary colour (room for 4 lights),
// eye distance as fog coordinate with a sphere-map coordinate (room for 3), and a cube-map
// reflection through the inverse modelview (room for 4).
extern const char SkinnedVertexProgram1[];
extern const char SkinnedVertexProgram2[];
extern const char SkinnedVertexProgram3[];
