// Part rendering: colours and material state before a part draws, then its geometry.
//
// A mesh part draws in one of three ways: plainly (its index buffers over the bound arrays), with
// an environment map (through the register combiners in one pass, or in two fixed-function
// passes: the reflection alone, then the base texture blended over it by its alpha) or, on the NV
// texture-shader path, bump-mapped and shiny in three vertex-program passes (the game client's
// shader programs draw the same passes where they are built). Colours go to GL only when they
// differ from the colour cache, so a run of parts in the same colours costs no material calls.
#include <cstddef>
#include <cstring>

#include "lumarin/bumpyshiny.h"
#include "lumarin/camera.h"
#include "lumarin/drawutil.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/rendermode.h"
#include "lumarin/requestpooldraw.h"
#include "lumarin/scene.h"
#include "lumarin/skinning.h"
#include "lumarin/texture.h"
#include "lumarin/tiledata.h"
#include "lumarin/vendorshaders.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprimitive.h"
#include "lumarin/vertexprogram.h"
#include "platform/gldispatch.h"

namespace partrender_cpp {

const Vector kWhite{1.0f, 1.0f, 1.0f};
const Vector kZero{0.0f, 0.0f, 0.0f};

// The colours last given to GL by a part.
struct ColourCache {
    Vector m_vDiffuse{0.0f, 0.0f, 0.0f};
    Vector m_vAmbient{0.0f, 0.0f, 0.0f};
    Vector m_vEmissive{0.0f, 0.0f, 0.0f};
    // No ordinary alpha equals -1, so the first comparison fails and the first part's colours are
    // sent.
    float m_fAlpha = -1.0f;
    // Compared and updated by the tile path alone; ApplyMaterial neither reads nor changes it.
    uint8_t m_nOwnedTile = 0;
    // Set while explicit tile colours are in effect.
    uint8_t m_nValid = 0;
    // Forces the next colour load even when the values match. It is cleared after a load, so a
    // part that returns before loading leaves it set for the next one.
    uint8_t m_nInvalidate = 0;
};

// Shared by ApplyMaterial and ApplyTileMaterial, since both write the same GL material. Each must
// therefore leave it in a state the other can compare against.
ColourCache s_cache;

// The colours of the last part's material for the shader path, which loads them at draw time:
// emissive plus the scene's ambient, diffuse with the alpha, ambient.
struct ProgramColours {
    Vector m_vEmissive{0.0f, 0.0f, 0.0f};
    Vector m_vDiffuse{1.0f, 1.0f, 1.0f};
    float m_fAlpha = 1.0f;
};
ProgramColours s_programColours;
int32_t s_nVertexProgramLighting = 1;
// Holds the colour of the last light part applied, which later mesh parts with m_nInheritColor
// take as their emissive colour.
Vector s_vCurrentLightColour{1.0f, 1.0f, 1.0f};
int32_t s_nPNTrianglesLevel = 0;

RequestHandle s_nScratchBuffer = kNoRequest;
int32_t s_nScratchSize = 0;

// The walk-surface colours, made on first use and kept for the process.
RequestHandle s_nSurfaceColours = kNoRequest;
RequestHandle s_nInvertedSurfaceColours = kNoRequest;

// Made on first use and kept for the process.
VertexProgram* s_pStandardProgram = nullptr;
// Created together with the other two programs in DrawMeshBumpyShiny, where a test of the standard
// program alone stands for all three.
VertexProgram* s_pBumpyShinyProgram = nullptr;
VertexProgram* s_pFogOutputProgram = nullptr;

// Part state word that remembers whether the part's arrays cover what its indices need.
constexpr int kArrayCheckWord = 0;
// Zero means not examined yet, so writing zero to the word makes the next draw check the arrays
// again.
constexpr uint32_t kArraysUnchecked = 0;
constexpr uint32_t kArraysCover = 1;
constexpr uint32_t kArraysShort = 2;

Scene* SceneOf(const Gob* a_pObject)
{
    // An object without a scene falls back to the current one, which can itself be null, so
    // callers test the result.
    return a_pObject != nullptr && a_pObject->m_pScene != nullptr ? a_pObject->m_pScene : GetCurrentScene();
}

Vector Modulate(const Vector& a_a, const Vector& a_b) { return Vector{a_a.x * a_b.x, a_a.y * a_b.y, a_a.z * a_b.z}; }

void LoadConstant(int a_nRegister, float a_fX, float a_fY, float a_fZ, float a_fW)
{
    // Does nothing where the NV entry point is absent, so callers can load constants without
    // testing for it themselves.
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glProgramParameter4fNV != nullptr) {
        l_gl.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, static_cast<GLuint>(a_nRegister), a_fX, a_fY, a_fZ, a_fW);
    }
}

void LoadColourConstants(const Vector& a_vEmissive, const Vector& a_vDiffuse, const Vector& a_vAmbient, float a_fAlpha)
{
    // The vertex program gets no separate scene ambient from here: ApplyMaterial adds it to the
    // emissive colour before the call, and ApplyTileMaterial passes zero. The alpha travels with
    // the diffuse colour alone.
    LoadConstant(kVPRegEmissive, a_vEmissive.x, a_vEmissive.y, a_vEmissive.z, 1.0f);
    LoadConstant(kVPRegDiffuse, a_vDiffuse.x, a_vDiffuse.y, a_vDiffuse.z, a_fAlpha);
    LoadConstant(kVPRegAmbient, a_vAmbient.x, a_vAmbient.y, a_vAmbient.z, 1.0f);
}

void SetMaterialColour(GLenum a_nWhich, const Vector& a_vColour, float a_fAlpha)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glMaterialfv != nullptr) {
        const GLfloat l_aColour[4] = {a_vColour.x, a_vColour.y, a_vColour.z, a_fAlpha};
        // Only front faces are changed; the colours GL holds for back faces stay as they were.
        l_gl.glMaterialfv(GL_FRONT, a_nWhich, l_aColour);
    }
}

void Switch(GLenum a_nCapability, bool a_bOn)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (a_bOn && l_gl.glEnable != nullptr) {
        l_gl.glEnable(a_nCapability);
    }
    else if (!a_bOn && l_gl.glDisable != nullptr) {
        l_gl.glDisable(a_nCapability);
    }
}

void SwitchClientArray(GLenum a_nArray, bool a_bOn)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (a_bOn && l_gl.glEnableClientState != nullptr) {
        l_gl.glEnableClientState(a_nArray);
    }
    else if (!a_bOn && l_gl.glDisableClientState != nullptr) {
        l_gl.glDisableClientState(a_nArray);
    }
}

void BlendSourceAlpha()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glBlendFunc != nullptr) {
        // The result is source times alpha plus destination times one minus alpha: at alpha 0.25,
        // a quarter of the new colour over three quarters of the old.
        l_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// The texture matrix of the active unit pushed and turned by the camera's rotation, so that a
// reflection computed in eye space looks up the cube map in world directions.
void PushCameraRotation(bool a_bUnit1)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // Without multitexture the matrix of whichever unit is active is used instead.
    // PopCameraRotation repeats this test, so a push and its pop must be given the same argument.
    const bool l_bSwitchUnit = a_bUnit1 && HasMultitexture() != 0 && l_gl.glActiveTextureARB != nullptr;
    if (l_bSwitchUnit) {
        l_gl.glActiveTextureARB(GL_TEXTURE1_ARB);
    }
    l_gl.glMatrixMode(GL_TEXTURE);
    l_gl.glPushMatrix();
    const Camera* l_pCamera = GetCurrentCamera();
    // With no camera the identity rotation is pushed, so the stack still holds an entry for the
    // matching pop.
    const Quaternion l_rotation = l_pCamera != nullptr ? l_pCamera->GetOrientation() : Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    MultiplyPartTransform(kZero, l_rotation);
    // The matrix mode goes back to modelview while the pushed texture matrix stays in effect for
    // the draw.
    l_gl.glMatrixMode(GL_MODELVIEW);
    if (l_bSwitchUnit) {
        l_gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    }
}

void PopCameraRotation(bool a_bUnit1)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    const bool l_bSwitchUnit = a_bUnit1 && HasMultitexture() != 0 && l_gl.glActiveTextureARB != nullptr;
    if (l_bSwitchUnit) {
        l_gl.glActiveTextureARB(GL_TEXTURE1_ARB);
    }
    // The pop acts on the unit chosen above; on the wrong unit it would remove another matrix and
    // leave the camera's rotation in place.
    l_gl.glMatrixMode(GL_TEXTURE);
    l_gl.glPopMatrix();
    l_gl.glMatrixMode(GL_MODELVIEW);
    if (l_bSwitchUnit) {
        l_gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    }
}

bool RequestCovers(RequestHandle a_nRequest, int64_t a_nBytes)
{
    // The byte count is 64-bit because a vertex count times 12 can pass the 32-bit limit: 200
    // million vertices need 2.4 billion bytes. A missing request fails even when no bytes are
    // needed.
    return a_nRequest != kNoRequest && RequestPool().GetSize(a_nRequest) >= a_nBytes;
}

// Whether every array the part draws from holds its node's vertex count and every index buffer
// holds its length, with no index at or past the vertex count. A part that fails draws nothing
// and says so once.
bool ArraysCoverIndices(PartTriMesh& a_part, const MdlNodeTriMesh& a_node)
{
    // The verdict is kept per part, so the index scan runs once and not on each draw. Arrays
    // changed later are not examined again unless this word is reset.
    uint32_t& r_nState = a_part.m_aPartState[kArrayCheckWord];
    if (r_nState != kArraysUnchecked) {
        return r_nState == kArraysCover;
    }
    const int64_t l_nVertices = a_node.m_nVertexCount;
    // Only parts without an object can use baked arrays. The choice made here has to match the
    // arrays GetOwnDrawSource picks, or the check would cover different buffers from those drawn.
    const bool l_bBaked = a_part.m_pObject == nullptr;
    const RequestHandle l_nPositions =
        l_bBaked && a_part.m_nBakedPositions != kNoRequest ? a_part.m_nBakedPositions : a_node.m_nVertexBuffer;
    const RequestHandle l_nNormals =
        l_bBaked && a_part.m_nBakedNormals != kNoRequest ? a_part.m_nBakedNormals : a_node.m_nNormalBuffer;
    // Positions and normals take three floats, 12 bytes, per vertex.
    bool l_bCover = RequestCovers(l_nPositions, l_nVertices * 12) && RequestCovers(l_nNormals, l_nVertices * 12);
    // The set count comes from the node and is held between 0 and kTextureSets, so a bad value
    // cannot index past m_aTextureBuffers.
    const int32_t l_nSets = a_node.m_nTextureSetCount < 0 ? 0
                            : a_node.m_nTextureSetCount > MdlNodeTriMesh::kTextureSets
                                ? MdlNodeTriMesh::kTextureSets
                                : a_node.m_nTextureSetCount;
    for (int32_t i = 0; i < l_nSets && l_bCover; ++i) {
        const RequestHandle l_nSet = i == 0 && l_bBaked && a_part.m_nBakedTexCoords != kNoRequest
                                         ? a_part.m_nBakedTexCoords
                                         : a_node.m_aTextureBuffers[i];
        // Two floats, 8 bytes, per vertex and set.
        l_bCover = RequestCovers(l_nSet, l_nVertices * 8);
    }
    if (a_part.m_nHasVertexColors == 1) {
        l_bCover = l_bCover && RequestCovers(a_part.m_nVertexColors, l_nVertices * 4);
    }
    auto l_indicesFit = [&](RequestHandle a_nIndices, int32_t a_nCount) {
        // An empty list fits whatever its handle is, since nothing will be read from it.
        if (a_nCount <= 0) {
            return true;
        }
        // Indices are 16-bit, so 300 of them need 600 bytes.
        if (!RequestCovers(a_nIndices, int64_t{a_nCount} * 2)) {
            return false;
        }
        const auto* l_pIndices = static_cast<const uint16_t*>(RequestPoolGetData(a_nIndices, kRequestAccessRead));
        if (l_pIndices == nullptr) {
            return false;
        }
        bool l_bFit = true;
        for (int32_t i = 0; i < a_nCount && l_bFit; ++i) {
            // With 100 vertices the indices 0 to 99 pass, and the scan stops at the first index of
            // 100 or more.
            l_bFit = l_pIndices[i] < l_nVertices;
        }
        // Reached on success and failure alike once the data has been obtained, so the lock is
        // released before the verdict returns.
        UnlockRequest(a_nIndices);
        return l_bFit;
    };
    const int32_t l_nBuffers = a_node.m_indexBuffers.Num();
    // Each index buffer needs a length of its own; this also keeps the loop below inside the
    // length array.
    l_bCover = l_bCover && a_node.m_indexArrayLengths.Num() >= l_nBuffers;
    for (int32_t i = 0; i < l_nBuffers && l_bCover; ++i) {
        l_bCover = l_indicesFit(a_node.m_indexBuffers[i], a_node.m_indexArrayLengths[i]);
    }
    // Only strips have leftover triangles drawn after them, so other kinds are not failed for a
    // bad leftover buffer.
    if (l_bCover && a_node.m_nPrimitiveKind == kPrimTriangleStrip) {
        l_bCover = l_indicesFit(a_node.m_nLeftoverBuffer, a_node.m_nLeftoverCount);
    }
    // A failure is stored too, which is what limits the error message to one per part.
    r_nState = l_bCover ? kArraysCover : kArraysShort;
    if (!l_bCover) {
        LumLogError("Mesh \"%s\" not drawn: its vertex arrays are missing or shorter than its indices need",
                    a_node.m_aName);
    }
    return l_bCover;
}

void SetVector(VendorShader a_eShader, const char* a_pName, const Vector& a_v, float a_fW)
{
    const float l_aValue[4] = {a_v.x, a_v.y, a_v.z, a_fW};
    SetVendorShaderVector(a_eShader, a_pName, l_aValue);
}

// The mesh's tangent rows as texture sets 1 to 3, where C reads them; a mesh without rows takes
// the rows the mesh preparation gives every vertex (the identity). Answers the requests to unlock
// after the draw.
std::vector<RequestHandle> PointTangentRows(const MdlNodeTriMesh& a_node)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    std::vector<RequestHandle> l_locked;
    const int64_t l_nBytes = int64_t{a_node.m_nVertexCount} * 12;
    // Client pointers: a mesh's array buffer may still be bound.
    EndStaticArrays();
    for (int k = 0; k < 3; ++k) {
        const RequestHandle l_nRow = a_node.m_aFurtherBuffers[0][k];
        // A row that is missing or too short for the vertex count is not handed to GL, which would
        // read past its end during the draw.
        const void* l_pRow = RequestCovers(l_nRow, l_nBytes) ? RequestPoolGetData(l_nRow, kRequestAccessRead) : nullptr;
        l_gl.glClientActiveTextureARB(GL_TEXTURE1_ARB + k);
        if (l_pRow != nullptr) {
            // GL reads a client pointer when the mesh is drawn, not when the pointer is set, so
            // the row stays locked until ReleaseTangentRows.
            l_locked.push_back(l_nRow);
            l_gl.glTexCoordPointer(3, GL_FLOAT, 0, l_pRow);
            l_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        } else {
            l_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            // With its array off, a texture unit gives every vertex the current coordinate: (1, 0,
            // 0), (0, 1, 0) and (0, 0, 1) for the three units.
            l_gl.glMultiTexCoord3fARB(GL_TEXTURE1_ARB + k, k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f,
                                      k == 2 ? 1.0f : 0.0f);
        }
    }
    // Later texture pointer calls expect unit 0 to be the client unit, so it is selected again
    // here and in ReleaseTangentRows.
    l_gl.glClientActiveTextureARB(GL_TEXTURE0_ARB);
    return l_locked;
}

void ReleaseTangentRows(const std::vector<RequestHandle>& a_locked)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // All three units are switched off, whether they used an array or the constant, so that later
    // draws do not read these pointers. Call it only after the draw, because it also unlocks the
    // rows.
    for (int k = 0; k < 3; ++k) {
        l_gl.glClientActiveTextureARB(GL_TEXTURE1_ARB + k);
        l_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    l_gl.glClientActiveTextureARB(GL_TEXTURE0_ARB);
    for (const RequestHandle l_nRow : a_locked) {
        UnlockRequest(l_nRow);
    }
}

// Bump-mapped shiny drawing on the client's shader path, in the three passes of the vertex-program
// path: the lit base (L over the light manager's current selection), the reflection (C with D)
// multiplied in, and the fog (B) over it while fog is on.
void DrawMeshBumpyShinyShaders(VertexPrimitive* a_pPrimitive, PartTriMesh& a_part)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    Material* l_pMaterial = a_part.m_pMaterial;
    const MdlNodeTriMesh* l_pNode = a_part.GetTriMeshNode();
    // The shine is a third of the base colour's weight, 0.15 in all.
    constexpr float kShine = 0.05f;
    const ProgramColours& l_colours = s_programColours;

    BlendSourceAlpha();
    Switch(GL_BLEND, true);
    Switch(GL_ALPHA_TEST, false);
    l_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // Saves the blend factors, enables and lighting state just set. The matching pop brings back
    // source-alpha blending after the multiplying pass.
    l_gl.glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT);

    const Scene* l_pScene = SceneOf(a_part.m_pObject);
    const LightManager* l_pLights = l_pScene != nullptr ? l_pScene->GetLightManager() : nullptr;
    // Compares addresses, not contents: the first list is asked for when the manager's current
    // selection is the full one, or when there is no manager.
    const int l_bFirstList =
        l_pLights == nullptr || &l_pLights->GetCurrentSelection() == &l_pLights->GetFullSelection() ? 1 : 0;
    // If the lighting shader cannot be used, the base pass is left out and the reflection and fog
    // passes still run.
    if (UseLightingVertexShader(GatherVendorLights(l_pLights, l_bFirstList)) != 0) {
        LoadVendorRows(kVendorShaderLighting);
        SetVector(kVendorShaderLighting, "AMBIENT", l_colours.m_vEmissive, 1.0f);
        SetVector(kVendorShaderLighting, "MATDIF", l_colours.m_vDiffuse, l_colours.m_fAlpha);
        SetVector(kVendorShaderLighting, "MATCOL", kWhite, kShine);
        DrawMeshUntextured(a_pPrimitive);
        BindVendorVertexShader(kVendorShaderNone);
    }

    // Multiplies what is drawn next into the picture: a base of 0.8 under a reflection of 0.5
    // becomes 0.4. The lit base must therefore already be in the frame buffer.
    l_gl.glBlendFunc(GL_DST_COLOR, GL_ZERO);
    const std::vector<RequestHandle> l_locked = PointTangentRows(*l_pNode);
    BindVendorVertexShader(kVendorShaderTangentSpace);
    LoadVendorRows(kVendorShaderTangentSpace);
    SetRenderMode(kRenderModeBumpReflect, l_pMaterial->GetSlot(Material::kBumpMap), nullptr, nullptr,
                  l_pMaterial->GetSlot(Material::kBumpyShiny));
    SetRenderMode(kRenderModeBumpOutput);
    DrawMeshIndices(a_pPrimitive);
    // The render mode is returned to fixed function and the bump setup ended before the shader is
    // unbound and the rows are unlocked, because the draw needed all of them.
    SetRenderMode(kRenderModeFixedFunction);
    SetRenderMode(kRenderModeBumpEnd);
    BindVendorVertexShader(kVendorShaderNone);
    ReleaseTangentRows(l_locked);
    l_gl.glPopAttrib();

    // Asked after the pop, so the answer is the fog state the caller had set.
    if (l_gl.glIsEnabled(GL_FOG) == GL_TRUE && GetVendorShader(kVendorShaderDistanceFade) != 0) {
        Switch(GL_ALPHA_TEST, false);
        BindVendorVertexShader(kVendorShaderDistanceFade);
        LoadVendorRows(kVendorShaderDistanceFade);
        // Alpha 0 at the fog's start, 1 at its end, as the fixed pipeline's linear fog.
        const CurrentFog& l_fog = GetCurrentFog();
        const float l_fRange = l_fog.m_fEnd - l_fog.m_fStart;
        SetVendorShaderScalar(kVendorShaderDistanceFade, "FADEOFS", -l_fog.m_fStart);
        // With fog from 10 to 50 the scale is 1/40, so a point at distance 30 gets (30 - 10) / 40
        // = 0.5. An empty or reversed range gives a scale of 0 in place of a division by zero.
        SetVendorShaderScalar(kVendorShaderDistanceFade, "FADESCALE", l_fRange > 0.0f ? 1.0f / l_fRange : 0.0f);
        SetVector(kVendorShaderDistanceFade, "FADECOL", l_fog.m_vColor, 1.0f);
        BlendSourceAlpha();
        DrawMeshUntextured(a_pPrimitive);
        BindVendorVertexShader(kVendorShaderNone);
        Switch(GL_ALPHA_TEST, true);
    }
    SetRenderMode(kRenderModeFixedFunction);
    Switch(GL_ALPHA_TEST, true);
}

}  // namespace partrender_cpp

namespace prc = partrender_cpp;

void SetVertexProgramLighting(int32_t a_nOn) { prc::s_nVertexProgramLighting = a_nOn; }
int32_t GetVertexProgramLighting() { return prc::s_nVertexProgramLighting; }
// Needed after other code has changed GL's material colours: the cache would still match, and the
// next part would be drawn in the wrong colours.
void InvalidateMaterialColourCache() { prc::s_cache.m_nInvalidate = 1; }
const Vector& GetCurrentLightColour() { return prc::s_vCurrentLightColour; }
void SetCurrentLightColour(const Vector& a_vColour) { prc::s_vCurrentLightColour = a_vColour; }

// Answers 1 when the requested level is in effect and 0 when it is not. A host other than the
// client keeps its stored level unchanged.
int StorePNTrianglesLevel(int32_t a_nLevel)
{
    if (GetLumHostKind() != LumHostKind::kClient) {
        return 0;
    }
    // Stored before support is tested, so GetPNTrianglesLevel reports the requested level even
    // where this call answers 0.
    prc::s_nPNTrianglesLevel = a_nLevel;
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    const bool l_bPresent = HasPNTriangles() != 0 && l_gl.glPNTrianglesiATI != nullptr;
    // Level 0 succeeds without the extension, since there is then nothing to switch off.
    if (a_nLevel == 0) {
        if (l_bPresent) {
            prc::Switch(GL_PN_TRIANGLES_ATI, false);
        }
        return 1;
    }
    if (!l_bPresent) {
        return 0;
    }
    prc::Switch(GL_PN_TRIANGLES_ATI, true);
    // GL is given one more than the stored level: level 1 is sent as 2. SetPNTrianglesLevel uses
    // the same step and has to stay in agreement.
    l_gl.glPNTrianglesiATI(GL_PN_TRIANGLES_TESSELATION_LEVEL_ATI, a_nLevel + 1);
    return 1;
}

int32_t GetPNTrianglesLevel() { return prc::s_nPNTrianglesLevel; }

// The base part has no colours or geometry, so kinds that do not override these two methods change
// no state and draw nothing.
void Part::ApplyMaterial() {}

void Part::Render() {}

void PartLight::ApplyMaterial()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glColor4f != nullptr) {
        l_gl.glColor4f(m_colour.x, m_colour.y, m_colour.z, 1.0f);
    }
    // Parts that inherit a light's colour read this value, so the light must be applied before
    // them.
    prc::s_vCurrentLightColour = m_colour;
}

// Works in two stages: blending, texture and fog are set for every part that has a node and a
// material, then the final colours are composed and compared with the cache. Only the colour calls
// can be skipped, so state set in the first stage does not depend on the cache.
void PartTriMesh::ApplyMaterial()
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (l_pNode == nullptr || m_pMaterial == nullptr) {
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // Parts of the scene's static geometry have no object: they draw as an object without any of
    // the object's settings would.
    const Gob* l_pObject = m_pObject;
    const uint8_t l_nSky = l_pObject != nullptr ? l_pObject->m_nSky : 0;
    const uint8_t l_nSkyOverlay = l_pObject != nullptr ? l_pObject->m_nSkyOverlay : 0;
    Scene* l_pScene = prc::SceneOf(l_pObject);

    float l_fAlpha = m_fAlpha;
    if (l_nSky != 0) {
        l_fAlpha *= l_pObject->m_aColorShift[3];
    }
    // Ordinary parts use their material's blending. A sky overlay is painted unlit in the fog
    // colour and is tested before sky, so it wins when an object is marked as both.
    if (l_nSky == 0 && l_nSkyOverlay == 0) {
        m_pMaterial->SetBlending();
    }
    else if (l_nSkyOverlay == 1 && l_pScene != nullptr) {
        l_gl.glColor4f(l_pScene->GetFogColor().x, l_pScene->GetFogColor().y, l_pScene->GetFogColor().z, 1.0f);
        prc::Switch(GL_LIGHTING, false);
        prc::BlendSourceAlpha();
    }
    else if (l_nSky == 1 && l_pScene != nullptr) {
        l_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        prc::Switch(GL_LIGHTING, true);
    }
    // An object that shares one material skips the bind, and its parts draw with the texture
    // already bound.
    if (l_pObject == nullptr || l_pObject->m_nSharesOneMaterial == 0) {
        m_pMaterial->Bind();
    }
    // Fog is switched per part only when it reaches the view. Sky parts leave the GL fog switch as
    // they find it.
    if (l_nSky == 0 && l_pScene != nullptr && l_pScene->FogReachesView()) {
        prc::Switch(GL_FOG, m_nFog != 0);
    }

    // A copy, because the tints below belong to this object while the node's colour may serve
    // others.
    Vector l_vDiffuse = l_pNode->m_vDiffuse;
    const Vector l_vAmbient = l_pNode->m_vAmbient;
    // A decal is fully emissive and so ignores the other two sources; next comes the inherited
    // light colour, and the part's own self-illumination is used last.
    Vector l_vEmissive = m_pMaterial->m_nDecal != 0       ? prc::kWhite
                         : l_pNode->m_nInheritColor != 0 ? prc::s_vCurrentLightColour
                                                         : m_selfIllumColor;
    if (l_pObject != nullptr) {
        if (l_pObject->m_nColorShiftSet != 0) {
            // Alphas multiply: a part at 0.5 on an object shifted to 0.5 is drawn at 0.25.
            l_fAlpha *= l_pObject->m_aColorShift[3];
            l_vDiffuse = prc::Modulate(
                l_vDiffuse, Vector{l_pObject->m_aColorShift[0], l_pObject->m_aColorShift[1], l_pObject->m_aColorShift[2]});
        }
        // ---- creature environment mapping ----
        if (l_pObject->m_environmentMap.Get() != nullptr && IsObjectEnvironmentMappingOn() == 0) {
            l_vDiffuse = prc::Modulate(l_vDiffuse, GetObjectEnvironmentTint());
        }
        // ---- end creature environment mapping ----
        const Model* l_pModel = l_pObject->GetModel();
        if (l_pModel != nullptr && l_pModel->m_nClassification == Model::kClassDoor) {
            l_fAlpha *= l_pObject->m_fDoorAlpha;
        }
        if (l_pObject->m_nIlluminationSet != 0) {
            // Added to the emissive colour and not clamped here, so components can exceed 1.
            l_vEmissive = l_vEmissive + l_pObject->m_illumination;
        }
    }

    const bool l_bProgramColours =
        (prc::s_nVertexProgramLighting != 0 || GetBumpyShinyFlag() != 0) && HasNVVertexProgram() != 0;
    const Vector l_vSceneAmbient = l_pScene != nullptr ? l_pScene->GetAmbientColor() : prc::kZero;
    // Stored before the cache test so that the shader path has this part's colours even when the
    // GL calls below are skipped.
    prc::s_programColours = {l_vEmissive + l_vSceneAmbient, l_vDiffuse, l_fAlpha};
    prc::ColourCache& r_cache = prc::s_cache;
    // The comparison is exact: even a tiny difference in one component causes a reload, and a
    // match means GL already holds these values.
    if (l_vDiffuse == r_cache.m_vDiffuse && l_vAmbient == r_cache.m_vAmbient && l_vEmissive == r_cache.m_vEmissive &&
        l_fAlpha == r_cache.m_fAlpha && r_cache.m_nInvalidate == 0) {
        // The fixed-function colours stand, but a bump-mapped part's program reads the constants,
        // which the lighting code may have reused since.
        if (l_bProgramColours && m_pMaterial->HasBumpMap()) {
            prc::LoadColourConstants(l_vEmissive + l_vSceneAmbient, l_vDiffuse, l_vAmbient, l_fAlpha);
        }
        return;
    }
    if (l_bProgramColours) {
        prc::LoadColourConstants(l_vEmissive + l_vSceneAmbient, l_vDiffuse, l_vAmbient, l_fAlpha);
    }
    prc::SetMaterialColour(GL_AMBIENT, l_vAmbient, 1.0f);
    prc::SetMaterialColour(GL_DIFFUSE, l_vDiffuse, l_fAlpha);
    m_pMaterial->ApplyDiffuseAlpha(l_vDiffuse, l_fAlpha);
    prc::SetMaterialColour(GL_EMISSION, l_vEmissive, 1.0f);
    r_cache.m_vDiffuse = l_vDiffuse;
    r_cache.m_vAmbient = l_vAmbient;
    r_cache.m_vEmissive = l_vEmissive;
    r_cache.m_fAlpha = l_fAlpha;
    // Tells ApplyTileMaterial that GL no longer holds plain white, so the next tile part without
    // colours of its own resets it.
    r_cache.m_nValid = 1;
    r_cache.m_nInvalidate = 0;
}

// Tile parts normally take their colour from their vertices, with a white material. Explicit
// colours are sent only for the exceptions listed below, and white is sent once after them.
void PartTriMesh::ApplyTileMaterial()
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (l_pNode == nullptr || m_pMaterial == nullptr) {
        return;
    }
    prc::ColourCache& r_cache = prc::s_cache;
    // The next object part gives GL its colours again, whatever they are.
    r_cache.m_vEmissive = Vector{-1.0f, -1.0f, -1.0f};
    const float l_fAlpha = m_fAlpha;
    qdv::gl::GL().glColor4f(0.0f, 0.0f, 0.0f, 1.0f);

    // Static lighting colours a tile's vertices unless someone owns the tile; such a part needs
    // its colours from the material.
    const uint8_t l_nOwnedTile = m_nHasVertexColors == 0 && m_pTileData != nullptr && m_pTileData->m_pOwner != nullptr;
    const bool l_bBump = m_pMaterial->HasBumpMap();
    // One difference from a plain, opaque, unlit white material is enough. A bump map counts too,
    // because its vertex program reads the colours as constants.
    const bool l_bNeedsColours = l_nOwnedTile != 0 || l_pNode->m_vDiffuse != prc::kWhite || l_fAlpha != 1.0f ||
                                 m_selfIllumColor != prc::kZero || m_pMaterial->m_nDecal != 0 || l_bBump;
    Vector l_vDiffuse = prc::kWhite;
    Vector l_vAmbient = prc::kWhite;
    // The part needs nothing special and no earlier part left explicit colours behind, so GL is
    // left untouched. Otherwise the code goes on, with white as the colour to restore.
    if (!l_bNeedsColours && r_cache.m_nValid == 0) {
        return;
    }
    const bool l_bLoadConstants = l_bNeedsColours && l_bBump && GetBumpyShinyEnable() != 0 &&
                                  (prc::s_nVertexProgramLighting != 0 || GetBumpyShinyFlag() != 0) &&
                                  HasNVVertexProgram() != 0;
    if (l_bNeedsColours) {
        l_vDiffuse = l_pNode->m_vDiffuse;
        l_vAmbient = l_pNode->m_vAmbient;
        if (l_nOwnedTile != 0) {
            // Component by component: a diffuse of (1, 0.5, 0.5) under a tile light of (0.5, 0.5,
            // 1) becomes (0.5, 0.25, 0.5).
            l_vDiffuse = prc::Modulate(l_vDiffuse, GetTileLightColour());
            l_vAmbient = prc::Modulate(l_vAmbient, GetTileLightColour());
        }
        if (l_bLoadConstants) {
            prc::LoadColourConstants(prc::kZero, l_vDiffuse, l_vAmbient, l_fAlpha);
        }
    }
    // The emissive colour is left out of the comparison because this path sends only ambient and
    // diffuse.
    if (l_vDiffuse == r_cache.m_vDiffuse && l_vAmbient == r_cache.m_vAmbient && l_fAlpha == r_cache.m_fAlpha &&
        l_nOwnedTile == r_cache.m_nOwnedTile && r_cache.m_nInvalidate == 0) {
        // Only the constants, loaded above, are repeated.
        return;
    }
    prc::SetMaterialColour(GL_AMBIENT, l_vAmbient, 1.0f);
    prc::SetMaterialColour(GL_DIFFUSE, l_vDiffuse, l_fAlpha);
    r_cache.m_vDiffuse = l_vDiffuse;
    r_cache.m_vAmbient = l_vAmbient;
    r_cache.m_fAlpha = l_fAlpha;
    r_cache.m_nOwnedTile = l_nOwnedTile;
    // After a tinted part, the first plain part sends white and stores 0 here, and further plain
    // parts then return early. A part with explicit colours stores 1.
    r_cache.m_nValid = l_bNeedsColours ? 1 : 0;
    r_cache.m_nInvalidate = 0;
}

// True when applying either part's tile material would give the same colours. A new input read by
// ApplyTileMaterial must be compared here as well, or parts with different colours could be
// treated as equal.
bool PartTriMesh::SharesTileMaterial(const PartTriMesh& a_other) const
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    const MdlNodeTriMesh* l_pOther = a_other.GetTriMeshNode();
    if (l_pNode == nullptr || l_pOther == nullptr || m_pMaterial == nullptr || a_other.m_pMaterial == nullptr) {
        return false;
    }
    // The same ownership rule as in ApplyTileMaterial; the two have to change together.
    auto l_owned = [](const PartTriMesh& a_part) {
        return a_part.m_nHasVertexColors == 0 && a_part.m_pTileData != nullptr && a_part.m_pTileData->m_pOwner != nullptr;
    };
    // What ApplyTileMaterial reads, the tile light colour aside (one for the whole pass).
    return l_owned(*this) == l_owned(a_other) && l_pNode->m_vDiffuse == l_pOther->m_vDiffuse &&
           l_pNode->m_vAmbient == l_pOther->m_vAmbient && m_fAlpha == a_other.m_fAlpha &&
           m_selfIllumColor == a_other.m_selfIllumColor &&
           (m_pMaterial->m_nDecal != 0) == (a_other.m_pMaterial->m_nDecal != 0) &&
           m_pMaterial->HasBumpMap() == a_other.m_pMaterial->HasBumpMap();
}

bool PartTriMesh::GetMergedDrawSource(MergedMeshSource& r_source)
{
    // A merged run has no per-part texture matrix, so a rotated texture rules a part out.
    // GetOwnDrawSource comes last because it fills the result; when any test fails, r_source is
    // untouched.
    if (m_pObject != nullptr || m_fTextureRotation != 0.0f || !DrawsPlainly() || !GetOwnDrawSource(r_source)) {
        return false;
    }
    if (m_nBakedPositions == kNoRequest) {
        // Drawn alone it pushes its placement (PushLocalTransform); in a run its copy carries it.
        r_source.m_bPlaced = true;
        r_source.m_vPosition = m_position;
        r_source.m_qOrientation = m_orientation;
        // The copy now includes this part's placement, so it is keyed by the part and not by the
        // node, whose other parts may stand elsewhere.
        r_source.m_nIdentity = m_nSerial;
    }
    return true;
}

// Repeats the branch tests of Render so that a part is not drawn plainly when Render would give it
// an effect. A change to those branches has to be made here too.
bool PartTriMesh::DrawsPlainly() const
{
    // Render's plain path only: no bump map, no environment.
    if (m_pMaterial == nullptr || m_pMaterial->HasBumpMap() || m_pMaterial->HasEnvironmentMap() ||
        (m_pObject != nullptr && m_pObject->m_environmentMap.Get() != nullptr && IsObjectEnvironmentMappingOn() != 0)) {
        return false;
    }
    return !((HasNVTextureShaderPath() != 0 || UseVendorBumpReflection()) && m_pMaterial->HasEnvironmentCube() &&
             GetBumpyShinyFlag() != 0);
}

bool PartTriMesh::GetOwnDrawSource(MergedMeshSource& r_source)
{
    MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    // Animated, dangly, skinned and walk-surface parts are refused, and the primitive is tested in
    // the same way below, which leaves rigid meshes with a flat primitive.
    if (l_pNode == nullptr || l_pNode->m_nRender == 0 || l_pNode->m_nVertexCount <= 0 || m_pMaterial == nullptr ||
        m_pVertexPrimitive == nullptr || AsAnimMesh() != nullptr || AsDanglyMesh() != nullptr || AsSkin() != nullptr ||
        AsAABB() != nullptr) {
        return false;
    }
    VertexPrimitiveFlat* l_pFlat = m_pVertexPrimitive->AsFlat();
    if (l_pFlat == nullptr || l_pFlat->AsSkinned() != nullptr || l_pFlat->AsDangly() != nullptr ||
        l_pFlat->AsAnim() != nullptr || l_pFlat->HasTangentFrame()) {
        return false;
    }
    // The source holds a single texture coordinate array and a single primitive kind, limited here
    // to triangles and strips.
    if (l_pNode->m_nTextureSetCount > 1 ||
        (l_pNode->m_nPrimitiveKind != kPrimTriangles && l_pNode->m_nPrimitiveKind != kPrimTriangleStrip)) {
        return false;
    }
    // Whoever copies these arrays can rely on their sizes and on each index being below the vertex
    // count.
    if (!prc::ArraysCoverIndices(*this, *l_pNode)) {
        return false;
    }
    // The arrays the flat primitive binds (SetSourceArrays).
    const bool l_bBaked = m_pObject == nullptr;
    r_source = MergedMeshSource{};
    r_source.m_nVertices = l_pNode->m_nVertexCount;
    r_source.m_nPositions =
        l_bBaked && m_nBakedPositions != kNoRequest ? m_nBakedPositions : l_pNode->m_nVertexBuffer;
    r_source.m_nNormals = l_bBaked && m_nBakedNormals != kNoRequest ? m_nBakedNormals : l_pNode->m_nNormalBuffer;
    if (l_pNode->m_nTextureSetCount == 1) {
        r_source.m_nTexCoords =
            l_bBaked && m_nBakedTexCoords != kNoRequest ? m_nBakedTexCoords : l_pNode->m_aTextureBuffers[0];
    }
    // Vertex colours are left out while a light restriction is active. The part may then count as
    // using only its node's arrays, which changes its identity below.
    if (m_nHasVertexColors == 1 && m_nVertexColors != kNoRequest && GetLightRestriction() == nullptr) {
        r_source.m_nColours = m_nVertexColors;
    }
    // Parts drawing only their node's arrays share one copy of them.
    const bool l_bNodeArrays = r_source.m_nPositions == l_pNode->m_nVertexBuffer &&
                               r_source.m_nNormals == l_pNode->m_nNormalBuffer &&
                               (r_source.m_nTexCoords == kNoRequest ||
                                r_source.m_nTexCoords == l_pNode->m_aTextureBuffers[0]) &&
                               r_source.m_nColours == kNoRequest;
    // Node copies get negative identities, -1 for handle 0 and -8 for handle 7, which keeps them
    // apart from non-negative part serials.
    r_source.m_nIdentity = l_bNodeArrays ? -1 - static_cast<int64_t>(l_pNode->m_nVertexBuffer) : m_nSerial;
    r_source.m_nKind = l_pNode->m_nPrimitiveKind;
    // The smaller count is used, so neither the handles nor the lengths are read past their end.
    r_source.m_nIndexBuffers = l_pNode->m_indexBuffers.Num() < l_pNode->m_indexArrayLengths.Num()
                                   ? l_pNode->m_indexBuffers.Num()
                                   : l_pNode->m_indexArrayLengths.Num();
    // These point into the node's own arrays, so the source is valid only while the node lives and
    // its arrays are not resized.
    r_source.m_pIndexBuffers = l_pNode->m_indexBuffers.Data();
    r_source.m_pIndexLengths = l_pNode->m_indexArrayLengths.Data();
    r_source.m_nLeftover = l_pNode->m_nLeftoverBuffer;
    // Leftover triangles exist only beside strips; a zero count keeps them out of a triangle list.
    r_source.m_nLeftoverCount = l_pNode->m_nPrimitiveKind == kPrimTriangleStrip ? l_pNode->m_nLeftoverCount : 0;
    return true;
}

void PartTriMesh::Render()
{
    MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (l_pNode == nullptr || l_pNode->m_nRender == 0 || l_pNode->m_nVertexCount <= 0) {
        return;
    }
    // The array check comes before any matrix is pushed, so a refused part returns with GL's state
    // untouched.
    if (m_pVertexPrimitive == nullptr || m_pMaterial == nullptr || !prc::ArraysCoverIndices(*this, *l_pNode)) {
        return;
    }
    PushLocalTransform();
    PushTextureRotation();
    // A plain draw goes from one interleaved copy of the arrays with one call for all its index
    // lists; the other paths and what cannot be copied bind the arrays one by one.
    MergedMeshSource l_source;
    // A zero answer means nothing was drawn, and the bound-array path below takes over. The source
    // carries no placement here, because the matrix pushed above already supplies it. Both exits
    // pop what was pushed.
    if (DrawsPlainly() && GetOwnDrawSource(l_source) && DrawMergedStaticMeshes(&l_source, 1) != 0) {
        PopTextureRotation();
        PopLocalTransform();
        return;
    }
    m_pVertexPrimitive->Bind();
    // Tested before the environment branch, so a part that qualifies for both is drawn bump-mapped
    // and shiny.
    if ((HasNVTextureShaderPath() != 0 || UseVendorBumpReflection()) && m_pMaterial->HasEnvironmentCube() &&
        GetBumpyShinyFlag() != 0) {
        DrawMeshBumpyShiny(m_pVertexPrimitive);
    }
    // ---- creature environment mapping ----
    else if ((m_pObject != nullptr && m_pObject->m_environmentMap.Get() != nullptr &&
              IsObjectEnvironmentMappingOn() != 0) ||
             m_pMaterial->HasEnvironmentMap()) {
        // ---- end creature environment mapping ----
        DrawMeshEnvironment(m_pVertexPrimitive);
    }
    else {
        DrawMeshIndices(m_pVertexPrimitive);
    }
    FlushVertexMemory(1);
    PopTextureRotation();
    PopLocalTransform();
}

void PartAnimMesh::Render()
{
    MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (l_pNode == nullptr || l_pNode->m_nVertexCount <= 0 || m_pVertexPrimitive == nullptr ||
        !prc::ArraysCoverIndices(*this, *l_pNode)) {
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // A part of an object adds no transform of its own here. Without an object it pushes its
    // placement, and the same flag guards the pop.
    const bool l_bOwnTransform = m_pObject == nullptr;
    if (l_bOwnTransform) {
        l_gl.glPushMatrix();
        MultiplyPartTransform(m_position, m_orientation);
    }
    m_pVertexPrimitive->Bind();
    DrawMeshIndices(m_pVertexPrimitive);
    FlushVertexMemory(1);
    if (l_bOwnTransform) {
        l_gl.glPopMatrix();
    }
}

void PartSkin::Render()
{
    // A node no object has linked yet has nothing to draw; the weld builds indices that fit, but a
    // node read with its mesh already built is checked like any other.
    MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (l_pNode == nullptr || l_pNode->m_nVertexCount <= 0 || !prc::ArraysCoverIndices(*this, *l_pNode)) {
        return;
    }
    // The lighting switch is passed along so that skinned parts follow the same setting as other
    // meshes.
    RenderSkin(this, prc::s_nVertexProgramLighting);
}

void PartAABB::Render()
{
    Scene* l_pScene = GetCurrentScene();
    MdlNodeAABB* l_pNode = GetAABBNode();
    // Walk surfaces are drawn only while the scene shows nothing but its walkmesh.
    if (l_pScene == nullptr || l_pScene->IsWalkmeshOnly() == 0 || l_pNode == nullptr) {
        return;
    }
    // Both colour requests are built together, so testing the first is enough.
    if (prc::s_nSurfaceColours == kNoRequest) {
        prc::s_nSurfaceColours = BuildMaterialColourRequest();
        prc::s_nInvertedSurfaceColours = BuildInvertedMaterialColourRequest();
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // Texturing and lighting are off so that the face colours appear as they are. Both are
    // switched on at the end, whatever their state was on entry.
    prc::Switch(GL_TEXTURE_2D, false);
    prc::Switch(GL_LIGHTING, false);
    l_gl.glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    const bool l_bOwnTransform = m_pObject == nullptr;
    if (l_bOwnTransform) {
        l_gl.glPushMatrix();
        MultiplyPartTransform(m_position, m_orientation);
    }
    // Faces in their surface colours from both sides, then their outlines in the inverted colours.
    DrawFaceList(l_pNode->m_faces, l_pNode->m_nVertexBuffer, prc::s_nSurfaceColours);
    // Flipping the winding makes the opposite side of each face count as front. That side is
    // filled in the inverted colours, and its outlines below take the plain ones.
    l_gl.glFrontFace(GL_CW);
    DrawFaceList(l_pNode->m_faces, l_pNode->m_nVertexBuffer, prc::s_nInvertedSurfaceColours);
    l_gl.glFrontFace(GL_CCW);
    // Only front faces switch to outlines, so the winding is flipped again to reach the other
    // side. Fill mode has to return afterwards or later meshes would be drawn as lines.
    l_gl.glPolygonMode(GL_FRONT, GL_LINE);
    DrawFaceList(l_pNode->m_faces, l_pNode->m_nVertexBuffer, prc::s_nInvertedSurfaceColours);
    l_gl.glFrontFace(GL_CW);
    DrawFaceList(l_pNode->m_faces, l_pNode->m_nVertexBuffer, prc::s_nSurfaceColours);
    l_gl.glFrontFace(GL_CCW);
    l_gl.glPolygonMode(GL_FRONT, GL_FILL);
    if (l_bOwnTransform) {
        l_gl.glPopMatrix();
    }
    prc::Switch(GL_TEXTURE_2D, true);
    prc::Switch(GL_LIGHTING, true);
}

void PartTriMesh::PushTextureRotation()
{
    const qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // PopTextureRotation makes the same test, so the angle must not change between the two calls,
    // or the texture matrix stack loses its balance.
    if (m_fTextureRotation == 0.0f || l_gl.glMatrixMode == nullptr) {
        return;
    }
    l_gl.glMatrixMode(GL_TEXTURE);
    l_gl.glPushMatrix();
    l_gl.glLoadIdentity();
    // Turns the coordinates by this many degrees about the texture origin: at 90, (1, 0) becomes
    // (0, 1).
    l_gl.glRotatef(m_fTextureRotation, 0.0f, 0.0f, 1.0f);
    l_gl.glMatrixMode(GL_MODELVIEW);
}

void PartTriMesh::PopTextureRotation()
{
    const qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (m_fTextureRotation == 0.0f || l_gl.glMatrixMode == nullptr) {
        return;
    }
    l_gl.glMatrixMode(GL_TEXTURE);
    l_gl.glPopMatrix();
    l_gl.glMatrixMode(GL_MODELVIEW);
}

void PartTriMesh::PushLocalTransform()
{
    const qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // Baked positions are already placed, and parts of an object are not moved here.
    // PopLocalTransform has to reach the same decision, so neither field may change during the
    // draw.
    if (m_pObject != nullptr || m_nBakedPositions != kNoRequest || l_gl.glPushMatrix == nullptr) {
        return;
    }
    l_gl.glPushMatrix();
    MultiplyPartTransform(m_position, m_orientation);
}

void PartTriMesh::PopLocalTransform()
{
    const qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (m_pObject != nullptr || m_nBakedPositions != kNoRequest || l_gl.glPopMatrix == nullptr) {
        return;
    }
    l_gl.glPopMatrix();
}

// Expects the mesh's arrays to be bound already and sends only its index lists, which is why the
// multi-pass methods can call it repeatedly after one bind.
void DrawMeshIndices(VertexPrimitive* a_pPrimitive)
{
    const MdlNodeTriMesh* l_pNode =
        a_pPrimitive != nullptr && a_pPrimitive->m_pNode != nullptr ? a_pPrimitive->m_pNode->AsTriMesh() : nullptr;
    if (l_pNode == nullptr) {
        return;
    }
    const int32_t l_nBuffers = l_pNode->m_indexBuffers.Num() < l_pNode->m_indexArrayLengths.Num()
                                   ? l_pNode->m_indexBuffers.Num()
                                   : l_pNode->m_indexArrayLengths.Num();
    for (int32_t i = 0; i < l_nBuffers; ++i) {
        DrawStaticRequestElements(l_pNode->m_nPrimitiveKind, l_pNode->m_indexArrayLengths[i], 0,
                                  l_pNode->m_indexBuffers[i]);
    }
    // Triangles that did not go into the strips are drawn as a separate plain list.
    if (l_pNode->m_nPrimitiveKind == kPrimTriangleStrip && l_pNode->m_nLeftoverCount != 0) {
        DrawStaticRequestElements(kPrimTriangles, l_pNode->m_nLeftoverCount, 0, l_pNode->m_nLeftoverBuffer);
    }
}

void DrawMeshUntextured(VertexPrimitive* a_pPrimitive)
{
    // The coordinate array and texturing are both switched on again after the draw, even if they
    // were off before, so call this only where a textured state should follow.
    prc::SwitchClientArray(GL_TEXTURE_COORD_ARRAY, false);
    prc::Switch(GL_TEXTURE_2D, false);
    DrawMeshIndices(a_pPrimitive);
    prc::SwitchClientArray(GL_TEXTURE_COORD_ARRAY, true);
    prc::Switch(GL_TEXTURE_2D, true);
}

void DrawMeshEnvironment(VertexPrimitive* a_pPrimitive)
{
    PartTriMesh* l_pPart = a_pPrimitive != nullptr ? a_pPrimitive->m_pOwner : nullptr;
    if (l_pPart == nullptr || l_pPart->m_pMaterial == nullptr) {
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    const Gob* l_pObject = l_pPart->m_pObject;
    Material* l_pMaterial = l_pPart->m_pMaterial;
    float l_fAlpha = l_pPart->m_fAlpha;
    if (l_pObject != nullptr && l_pObject->m_nColorShiftSet != 0) {
        // The object's shift scales the part's alpha as in ApplyMaterial: 0.8 with a shift of 0.5
        // gives 0.4.
        l_fAlpha *= l_pObject->m_aColorShift[3];
    }
    // ---- creature environment mapping ----
    CLumTexture* l_pEnvironment =
        l_pObject != nullptr && l_pObject->m_environmentMap.Get() != nullptr && IsObjectEnvironmentMappingOn() != 0
            ? l_pObject->m_environmentMap.Get()
            : l_pMaterial->GetSlot(Material::kEnvironmentMap);
    // ---- end creature environment mapping ----
    // Without cube-map support a cube map is taken as a sphere map.
    const bool l_bCube = HasCubeMap() != 0 && l_pEnvironment != nullptr && l_pEnvironment->IsCubeMap();

    if (HasRegisterCombiners() != 0 || UseVendorTwoTexture()) {
        if (l_bCube) {
            // The one-pass method has its environment map on unit 1, so that unit's matrix gets
            // the camera's rotation; the two-pass method below uses the active unit.
            prc::PushCameraRotation(true);
        }
        // Parts without an object, and objects with tile data, set the combiner mode here and
        // clear it afterwards. For other objects the render mode already in force is kept.
        const bool l_bMode = l_pObject == nullptr || l_pObject->m_pTileData != nullptr;
        if (l_bMode) {
            SetRenderMode(kRenderModeEnvironment, l_pMaterial->GetSlot(Material::kDiffuse), l_pEnvironment);
        }
        // The client's fragment-shader variant of the combiners keeps its constant itself.
        if (HasNVRegisterCombiners() != 0 && l_gl.glCombinerParameterfvNV != nullptr) {
            const GLfloat l_aConstant[4] = {1.0f, 1.0f, 1.0f, l_fAlpha};
            l_gl.glCombinerParameterfvNV(GL_CONSTANT_COLOR0_NV, l_aConstant);
        }
        if (UseVendorTwoTexture()) {
            const float l_aConstant[4] = {1.0f, 1.0f, 1.0f, l_fAlpha};
            SetVendorShaderVector(kVendorShaderTwoTexture, "CON1", l_aConstant);
        }
        DrawMeshIndices(a_pPrimitive);
        if (l_bMode) {
            SetRenderMode(kRenderModeFixedFunction);
        }
        if (l_bCube) {
            prc::PopCameraRotation(true);
        }
    }
    else {
        prc::Switch(GL_ALPHA_TEST, false);
        prc::BlendSourceAlpha();
        if (l_bCube) {
            prc::PushCameraRotation(false);
        }
        if (l_pEnvironment != nullptr) {
            l_pEnvironment->Bind();
        }
        // A cube map is looked up with a three-part reflection vector, so R is generated as well;
        // a sphere map needs only S and T.
        const GLint l_nMode = l_bCube ? GL_REFLECTION_MAP : GL_SPHERE_MAP;
        l_gl.glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, l_nMode);
        l_gl.glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, l_nMode);
        prc::Switch(GL_TEXTURE_GEN_S, true);
        prc::Switch(GL_TEXTURE_GEN_T, true);
        if (l_bCube) {
            l_gl.glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, l_nMode);
            prc::Switch(GL_TEXTURE_GEN_R, true);
        }
        DrawMeshIndices(a_pPrimitive);
        if (l_bCube) {
            prc::PopCameraRotation(false);
            prc::Switch(GL_TEXTURE_GEN_R, false);
        }
        // Generation is switched off before the second draw so that the base texture uses the
        // mesh's own coordinates.
        prc::Switch(GL_TEXTURE_GEN_S, false);
        prc::Switch(GL_TEXTURE_GEN_T, false);
        // The base texture over the reflection, by its alpha.
        prc::BlendSourceAlpha();
        l_pMaterial->Bind();
        // The base has to come second because its alpha decides how much reflection remains: at
        // 0.75, three quarters base over one quarter reflection.
        DrawMeshIndices(a_pPrimitive);
        if (HasCubeMap() != 0) {
            l_gl.glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
        prc::Switch(GL_ALPHA_TEST, true);
    }
    DisableCubeMapTarget();
}

void DrawMeshBumpyShiny(VertexPrimitive* a_pPrimitive)
{
    PartTriMesh* l_pPart = a_pPrimitive != nullptr ? a_pPrimitive->m_pOwner : nullptr;
    if (l_pPart == nullptr || l_pPart->m_pMaterial == nullptr) {
        return;
    }
    // Where the client's shader programs are built they draw the same three passes: the render
    // modes then bind the reflection program, which reads what its own tangent program sends.
    if (UseVendorBumpReflection()) {
        prc::DrawMeshBumpyShinyShaders(a_pPrimitive, *l_pPart);
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // The programs are made at the first draw that needs them, and later draws reuse them.
    if (prc::s_pStandardProgram == nullptr) {
        prc::s_pStandardProgram = new VertexProgram(StandardVertexProgram);
        prc::s_pBumpyShinyProgram = new VertexProgram(BumpyShinyVertexProgram);
        prc::s_pFogOutputProgram = new VertexProgram(FogOutputVertexProgram);
    }
    Material* l_pMaterial = l_pPart->m_pMaterial;
    // The shine is a third of the base colour's weight, 0.15 in all.
    constexpr float kShine = 0.05f;

    prc::BlendSourceAlpha();
    prc::Switch(GL_BLEND, true);
    prc::Switch(GL_ALPHA_TEST, false);
    l_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // Client array switches are not covered by this push, so the attribute and normal arrays are
    // put back by hand before the pop.
    l_gl.glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT);

    prc::s_pStandardProgram->Bind(l_pPart, 1);
    prc::LoadConstant(kVPRegColourScale, 1.0f, 1.0f, 1.0f, kShine);
    prc::Switch(GL_VERTEX_PROGRAM_NV, true);
    DrawMeshUntextured(a_pPrimitive);
    prc::Switch(GL_VERTEX_PROGRAM_NV, false);

    // The reflection is multiplied into the lit base, so the order of these two passes matters.
    l_gl.glBlendFunc(GL_DST_COLOR, GL_ZERO);
    // This pass feeds its program from attribute arrays 12 to 14 and runs without the normal
    // array. All four switches are reversed after the draw, since ordinary meshes need the
    // normals.
    prc::SwitchClientArray(GL_VERTEX_ATTRIB_ARRAY12_NV, true);
    prc::SwitchClientArray(GL_VERTEX_ATTRIB_ARRAY13_NV, true);
    prc::SwitchClientArray(GL_VERTEX_ATTRIB_ARRAY14_NV, true);
    prc::SwitchClientArray(GL_NORMAL_ARRAY, false);
    prc::s_pBumpyShinyProgram->Bind(l_pPart, 0);
    prc::LoadConstant(kVPRegColourScale, 1.0f, 1.0f, 1.0f, kShine);
    prc::Switch(GL_VERTEX_PROGRAM_NV, true);
    SetRenderMode(kRenderModeBumpReflect, l_pMaterial->GetSlot(Material::kBumpMap), nullptr, nullptr,
                  l_pMaterial->GetSlot(Material::kBumpyShiny));
    SetRenderMode(kRenderModeBumpOutput);
    DrawMeshIndices(a_pPrimitive);
    SetRenderMode(kRenderModeFixedFunction);
    SetRenderMode(kRenderModeBumpEnd);
    prc::Switch(GL_VERTEX_PROGRAM_NV, false);
    prc::SwitchClientArray(GL_VERTEX_ATTRIB_ARRAY12_NV, false);
    prc::SwitchClientArray(GL_VERTEX_ATTRIB_ARRAY13_NV, false);
    prc::SwitchClientArray(GL_VERTEX_ATTRIB_ARRAY14_NV, false);
    prc::SwitchClientArray(GL_NORMAL_ARRAY, true);
    l_gl.glPopAttrib();

    // Tested after the pop, so it reflects the caller's fog setting. The fog is blended over the
    // finished surface in a pass of its own.
    if (l_gl.glIsEnabled != nullptr && l_gl.glIsEnabled(GL_FOG) == GL_TRUE) {
        prc::Switch(GL_ALPHA_TEST, false);
        prc::s_pFogOutputProgram->Bind(l_pPart, 0);
        prc::Switch(GL_VERTEX_PROGRAM_NV, true);
        const Scene* l_pScene = prc::SceneOf(l_pPart->m_pObject);
        const CurrentFog& l_fog = GetCurrentFog();
        prc::LoadConstant(kVPRegFogRange, l_fog.m_fStart, l_fog.m_fEnd,
                          l_pScene != nullptr ? static_cast<float>(l_pScene->GetFogMode()) : 0.0f, 1.0f);
        prc::LoadConstant(kVPRegFogColour, l_fog.m_vColor.x, l_fog.m_vColor.y, l_fog.m_vColor.z, 1.0f);
        prc::LoadConstant(kVPRegFogClamp, 1.0f, 0.0f, 0.0f, 0.0f);
        prc::BlendSourceAlpha();
        DrawMeshUntextured(a_pPrimitive);
        prc::Switch(GL_VERTEX_PROGRAM_NV, false);
        prc::Switch(GL_ALPHA_TEST, true);
    }
    SetRenderMode(kRenderModeFixedFunction);
    prc::Switch(GL_ALPHA_TEST, true);
    // The scale was lowered to kShine for the passes above; it goes back to 1 so that later
    // programs reading this register are not dimmed.
    prc::LoadConstant(kVPRegColourScale, 1.0f, 1.0f, 1.0f, 1.0f);
}

// Hands out one buffer shared by all callers, so its contents last only until the next caller
// writes to it. Answers kNoRequest when the buffer cannot be made or enlarged.
RequestHandle GetScratchVertexBuffer(int32_t a_nSize)
{
    if (prc::s_nScratchBuffer == kNoRequest) {
        RequestPoolAllocate(1, a_nSize, kRequestKindVertexData, 0, prc::s_nScratchBuffer);
        if (prc::s_nScratchBuffer == kNoRequest) {
            return kNoRequest;
        }
        prc::s_nScratchSize = a_nSize;
    }
    CVertexMemory& r_memory = VertexMemory();
    if (r_memory.m_bUseVertexMemory != 0 && r_memory.IsVertexArrayRangeActive() != 0) {
        r_memory.EnableVertexArrayRange();
        // In the vertex memory case the requested size is passed on here, and the remembered size
        // is not updated.
        MakeRequestResident(prc::s_nScratchBuffer, a_nSize);
        return prc::s_nScratchBuffer;
    }
    r_memory.DisableVertexArrayRange();
    // The request may have left vertex memory at a smaller size than the one remembered, so its
    // own size decides.
    const int32_t l_nHeld = RequestPool().GetSize(prc::s_nScratchBuffer);
    // With 4000 bytes remembered but only 1000 held, a request for 2000 passes the first test and
    // is caught by the second.
    if (a_nSize > prc::s_nScratchSize || a_nSize > l_nHeld) {
        if (RequestPool().Resize(prc::s_nScratchBuffer, a_nSize) == 0) {
            return kNoRequest;
        }
        prc::s_nScratchSize = a_nSize;
    }
    return prc::s_nScratchBuffer;
}

// Puts the stored level back into GL. It starts by switching tessellation off, so a stored level
// of 0 ends with it off.
void SetPNTrianglesLevel()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (HasPNTriangles() == 0 || l_gl.glPNTrianglesiATI == nullptr) {
        return;
    }
    prc::Switch(GL_PN_TRIANGLES_ATI, false);
    l_gl.glPNTrianglesiATI(GL_PN_TRIANGLES_TESSELATION_LEVEL_ATI, 0);
    if (prc::s_nPNTrianglesLevel != 0) {
        prc::Switch(GL_PN_TRIANGLES_ATI, true);
        l_gl.glPNTrianglesiATI(GL_PN_TRIANGLES_TESSELATION_LEVEL_ATI, prc::s_nPNTrianglesLevel + 1);
    }
}

void DisablePNTriangles()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (HasPNTriangles() == 0 || l_gl.glPNTrianglesiATI == nullptr) {
        return;
    }
    // The stored level is not cleared, so SetPNTrianglesLevel can bring it back after a draw that
    // must not be tessellated.
    prc::Switch(GL_PN_TRIANGLES_ATI, false);
    l_gl.glPNTrianglesiATI(GL_PN_TRIANGLES_TESSELATION_LEVEL_ATI, 0);
}
