#include "lumarin/skinning.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "lumarin/engineswitches.h"
#include "lumarin/gob.h"
#include "lumarin/material.h"
#include "lumarin/mdlnode.h"
#include "lumarin/meshprep.h"
#include "lumarin/part.h"
#include "lumarin/rendermode.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprimitive.h"
#include "lumarin/vertexprogram.h"
#include "platform/gldispatch.h"

namespace skinning_cpp {

// Vertex data that may be placed in vertex memory, as the mesh arrays are.
constexpr int kScratchKind = 66;
// The skin's own weight and slot arrays: object buffers allowed.
constexpr int kSkinArrayKind = 2;

struct Scratch {
    RequestHandle m_nPositions = kNoRequest;
    RequestHandle m_nNormals = kNoRequest;
    int32_t m_nCapacity = 0;
    List<Vector> m_positions;
    List<Quaternion> m_rotations;
    List<Vector> m_translations;
    List<Matrix> m_matrices;
    // The blend of the current call that last blended each vertex: a vertex shared by several
    // triangles is blended once.
    std::vector<uint32_t> m_blendStamps;
    uint32_t m_nBlendStamp = 0;
    VertexProgram* m_apPrograms[3] = {nullptr, nullptr, nullptr};
    // A run of program skins is open: its skins leave program mode on for the next.
    bool m_bRunOpen = false;
    // Program mode, the skinned render mode and the weight and slot arrays, left on by a skin of
    // the open run.
    bool m_bProgramModeOn = false;
};

Scratch& TheScratch()
{
    static Scratch s_scratch;
    return s_scratch;
}

Part* RootOf(Part* a_pPart)
{
    while (a_pPart != nullptr && a_pPart->m_pParent != nullptr) {
        a_pPart = a_pPart->m_pParent;
    }
    return a_pPart;
}

bool FindIndex(Part* a_pPart, const char* a_pName, int32_t& r_nIndex)
{
    const char* l_pName = a_pPart->GetName();
    if (l_pName != nullptr && strcasecmp(l_pName, a_pName) == 0) {
        return true;
    }
    ++r_nIndex;
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        if (FindIndex(a_pPart->m_children[i], a_pName, r_nIndex)) {
            return true;
        }
    }
    return false;
}

bool GrowScratch(int32_t a_nVertices)
{
    Scratch& r_scratch = TheScratch();
    if (a_nVertices <= r_scratch.m_nCapacity) {
        return true;
    }
    RequestHandle l_nPositions = kNoRequest;
    RequestHandle l_nNormals = kNoRequest;
    RequestPoolAllocate(0, a_nVertices * 12, kScratchKind, 0, l_nPositions);
    RequestPoolAllocate(0, a_nVertices * 12, kScratchKind, 0, l_nNormals);
    if (l_nPositions == kNoRequest || l_nNormals == kNoRequest) {
        RequestPoolFreeChecked(l_nPositions);
        RequestPoolFreeChecked(l_nNormals);
        return false;
    }
    RequestPoolFreeChecked(r_scratch.m_nPositions);
    RequestPoolFreeChecked(r_scratch.m_nNormals);
    r_scratch.m_nPositions = l_nPositions;
    r_scratch.m_nNormals = l_nNormals;
    r_scratch.m_nCapacity = a_nVertices;
    return true;
}

CLumTexture* EnvironmentOf(const PartSkin* a_pSkin)
{
    // ---- creature environment mapping ----
    if (a_pSkin->m_pObject != nullptr && a_pSkin->m_pObject->m_environmentMap.Get() != nullptr &&
        IsObjectEnvironmentMappingOn() != 0) {
        return a_pSkin->m_pObject->m_environmentMap.Get();
    }
    // ---- end creature environment mapping ----
    return a_pSkin->m_pMaterial != nullptr ? a_pSkin->m_pMaterial->GetSlot(Material::kEnvironmentMap) : nullptr;
}

// The skin's indices over the arrays in place, reflecting when it has an environment, as a plain
// mesh draws them.
void DrawSkin(PartSkin* a_pSkin)
{
    if (EnvironmentOf(a_pSkin) != nullptr) {
        DrawMeshEnvironment(a_pSkin->m_pVertexPrimitive);
    } else {
        DrawMeshIndices(a_pSkin->m_pVertexPrimitive);
    }
}

// Blends one vertex; influences whose slot names no known part count with weight 0.
void BlendVertex(const MdlNodeSkin* a_pNode, int32_t a_nVertex, const float* a_pWeights, const int16_t* a_pSlots,
                 const float* a_pPositions, const float* a_pNormals, const List<Vector>& a_translations,
                 const List<Matrix>& a_matrices, float* r_pPositions, float* r_pNormals)
{
    const size_t v = static_cast<size_t>(a_nVertex);
    const Vector l_position{a_pPositions[3 * v], a_pPositions[3 * v + 1], a_pPositions[3 * v + 2]};
    const Vector l_normal = a_pNormals != nullptr ? Vector{a_pNormals[3 * v], a_pNormals[3 * v + 1],
                                                           a_pNormals[3 * v + 2]}
                                                  : Vector{0.0f, 0.0f, 0.0f};
    Vector l_sumPosition{0.0f, 0.0f, 0.0f};
    Vector l_sumNormal{0.0f, 0.0f, 0.0f};
    for (size_t j = 0; j < 4; ++j) {
        const float w = a_pWeights[4 * v + j];
        const int32_t l_nSlot = a_pSlots[4 * v + j];
        if (w == 0.0f || l_nSlot < 0 || l_nSlot >= a_pNode->m_slotParts.Num()) {
            continue;
        }
        const int32_t k = a_pNode->m_slotParts[l_nSlot];
        if (k < 0 || k >= a_translations.Num() || k >= a_matrices.Num()) {
            continue;
        }
        l_sumPosition += (a_translations[k] + MultiplyVectorByMatrix(a_matrices[k], l_position)) * w;
        l_sumNormal += MultiplyVectorByMatrix(a_matrices[k], l_normal) * w;
    }
    r_pPositions[3 * v] = l_sumPosition.x;
    r_pPositions[3 * v + 1] = l_sumPosition.y;
    r_pPositions[3 * v + 2] = l_sumPosition.z;
    r_pNormals[3 * v] = l_sumNormal.x;
    r_pNormals[3 * v + 1] = l_sumNormal.y;
    r_pNormals[3 * v + 2] = l_sumNormal.z;
}

// The index lists of the node: every index buffer, then the leftover triangles. Lists are cut to
// what their requests hold.
template <typename Visit>
void ForEachIndexList(const MdlNodeTriMesh* a_pNode, Visit a_visit)
{
    for (int32_t i = 0; i < a_pNode->m_indexBuffers.Num() && i < a_pNode->m_indexArrayLengths.Num(); ++i) {
        const int32_t l_nHeld = GetRequestSize(a_pNode->m_indexBuffers[i]) / 2;
        const int32_t l_nLength = a_pNode->m_indexArrayLengths[i];
        a_visit(a_pNode->m_indexBuffers[i], l_nLength < l_nHeld ? l_nLength : l_nHeld);
    }
    if (a_pNode->m_nLeftoverBuffer != kNoRequest && a_pNode->m_nLeftoverCount > 0) {
        const int32_t l_nHeld = GetRequestSize(a_pNode->m_nLeftoverBuffer) / 2;
        a_visit(a_pNode->m_nLeftoverBuffer, a_pNode->m_nLeftoverCount < l_nHeld ? a_pNode->m_nLeftoverCount : l_nHeld);
    }
}

void ClientActiveTexture(int32_t a_nUnit)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    if (r_gl.glClientActiveTextureARB != nullptr) {
        r_gl.glClientActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(a_nUnit));
    }
}

void LoadConstant(int a_nRegister, float a_fX, float a_fY, float a_fZ, float a_fW)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    if (r_gl.glProgramParameter4fNV != nullptr) {
        r_gl.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, static_cast<GLuint>(a_nRegister), a_fX, a_fY, a_fZ, a_fW);
    }
}

VertexProgram* Program(int a_nWhich)
{
    static const char* const s_apSources[3] = {SkinnedVertexProgram1, SkinnedVertexProgram2,
                                               SkinnedVertexProgram3};
    VertexProgram*& r_pProgram = TheScratch().m_apPrograms[a_nWhich];
    if (r_pProgram == nullptr) {
        r_pProgram = new VertexProgram(s_apSources[a_nWhich]);
    }
    return r_pProgram;
}

// Leaves what a skin of the run left on, as a skin outside a run leaves it after its draw: render
// mode 0, program mode off, the current colour given back, the weight and slot arrays off.
void LeaveProgramMode()
{
    Scratch& r_scratch = TheScratch();
    if (!r_scratch.m_bProgramModeOn) {
        return;
    }
    r_scratch.m_bProgramModeOn = false;
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Nothing in the run but the skins' draws came after the colour the last skin found, and a
    // draw leaves the current colour as it is, so the colour now is the one it would give back.
    GLfloat l_aColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    r_gl.glGetFloatv(GL_CURRENT_COLOR, l_aColour);
    SetRenderMode(kRenderModeFixedFunction);
    r_gl.glDisable(GL_VERTEX_PROGRAM_NV);
    r_gl.glColor4fv(l_aColour);
    r_gl.glDisableClientState(GL_VERTEX_ATTRIB_ARRAY1_NV);
    r_gl.glDisableClientState(GL_VERTEX_ATTRIB_ARRAY4_NV);
}

bool PartsDrawOnlyProgramSkins(Part* a_pPart, bool& r_bFound)
{
    // The object drawing enters no part without a mesh below it.
    if (a_pPart == nullptr || a_pPart->m_nHasMeshBelow == 0) {
        return true;
    }
    if (PartSkin* l_pSkin = a_pPart->AsSkin()) {
        if (EnvironmentOf(l_pSkin) != nullptr || !CanSkinInHardware(l_pSkin, GetSkinProgramFor(l_pSkin))) {
            return false;
        }
        r_bFound = true;
    } else if (a_pPart->AsPlainPart() == nullptr && a_pPart->AsLight() == nullptr) {
        // Plain parts and lights draw nothing of their own.
        return false;
    }
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        if (!PartsDrawOnlyProgramSkins(a_pPart->m_children[i], r_bFound)) {
            return false;
        }
    }
    return true;
}

}  // namespace skinning_cpp

namespace skc = skinning_cpp;

void BeginProgramSkinRun() { skc::TheScratch().m_bRunOpen = true; }

void EndProgramSkinRun()
{
    skc::LeaveProgramMode();
    skc::TheScratch().m_bRunOpen = false;
}

bool IsProgramSkinModeOn() { return skc::TheScratch().m_bProgramModeOn; }

bool DrawsOnlyProgramSkins(Gob* a_pObject)
{
    if (a_pObject == nullptr || a_pObject->m_pRoot == nullptr || GetVertexProgramLighting() == 0 ||
        HasNVVertexProgram() == 0 || a_pObject->m_nBoxColorSet != 0 || a_pObject->m_environmentMap.Get() != nullptr) {
        return false;
    }
    // The parts' mesh marks are what the drawing goes by; they are brought up to date as it would.
    a_pObject->UpdateCache();
    bool l_bFound = false;
    return skc::PartsDrawOnlyProgramSkins(a_pObject->m_pRoot, l_bFound) && l_bFound;
}

int32_t FindPartIndexByName(Part* a_pRoot, const char* a_pName)
{
    if (a_pRoot == nullptr || a_pName == nullptr) {
        return -1;
    }
    if (strcasecmp(a_pName, "root") == 0) {
        return 0;
    }
    int32_t l_nIndex = 0;
    return skc::FindIndex(a_pRoot, a_pName, l_nIndex) ? l_nIndex : -1;
}

void FlattenPartTree(Part* a_pPart, List<Part*>& r_parts)
{
    if (a_pPart == nullptr) {
        return;
    }
    r_parts.Add(a_pPart);
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        FlattenPartTree(a_pPart->m_children[i], r_parts);
    }
}

void ComputePartPoses(const Part* a_pPart, const Vector& a_startPosition, const Quaternion& a_startRotation,
                      List<Vector>& r_positions, List<Quaternion>& r_rotations)
{
    if (a_pPart == nullptr) {
        return;
    }
    const Vector l_position = a_startPosition + RotateVectorByQuaternion(a_startRotation, a_pPart->m_position);
    const Quaternion l_rotation = a_startRotation * a_pPart->m_orientation;
    r_positions.Add(l_position);
    r_rotations.Add(l_rotation);
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        ComputePartPoses(a_pPart->m_children[i], l_position, l_rotation, r_positions, r_rotations);
    }
}

void ComputeSkinFrame(const Part* a_pPart, Vector& r_position, Quaternion& r_rotation)
{
    r_position = Vector{0.0f, 0.0f, 0.0f};
    r_rotation = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    for (const Part* l_pPart = a_pPart; l_pPart != nullptr; l_pPart = l_pPart->m_pParent) {
        const Quaternion l_inverse = l_pPart->m_orientation.Inverse();
        r_position += RotateVectorByQuaternion(r_rotation, RotateVectorByQuaternion(l_inverse, l_pPart->m_position * -1.0f));
        r_rotation = r_rotation * l_inverse;
    }
}

bool PrepareSkin(PartSkin* a_pSkin)
{
    MdlNodeSkin* l_pNode = a_pSkin != nullptr ? a_pSkin->GetSkinNode() : nullptr;
    if (l_pNode == nullptr || l_pNode->m_nVertexCount > 0 || l_pNode->m_boneRefInvPositions.Num() > 0) {
        return true;
    }
    Part* l_pRoot = skc::RootOf(a_pSkin);

    // The bind pose, one entry per part; a rotation list read without translations would not
    // line up with them, so both start empty.
    Vector l_framePosition;
    Quaternion l_frameRotation;
    ComputeSkinFrame(a_pSkin, l_framePosition, l_frameRotation);
    List<Vector> l_positions;
    List<Quaternion> l_rotations;
    ComputePartPoses(l_pRoot, l_framePosition, l_frameRotation, l_positions, l_rotations);
    l_pNode->m_boneRefInvOrientations.SetCount(0);
    for (int32_t i = 0; i < l_positions.Num(); ++i) {
        const Quaternion l_bind = l_rotations[i].Inverse();
        l_pNode->m_boneRefInvOrientations.Add(l_bind);
        l_pNode->m_boneRefInvPositions.Add(RotateVectorByQuaternion(l_bind, l_positions[i] * -1.0f));
    }

    if (!PrepareSkinMesh(l_pNode)) {
        return false;
    }

    List<Part*> l_parts;
    FlattenPartTree(l_pRoot, l_parts);
    const int32_t l_nParts = l_parts.Num();
    const int32_t l_nVertices = l_pNode->m_nVertexCount;
    bool l_bBuilt = true;
    if (l_pNode->m_aSkinBuffers[0] == kNoRequest && l_pNode->m_aSkinBuffers[1] == kNoRequest) {
        delete[] l_pNode->m_pOwnedArray;
        l_pNode->m_pOwnedArray = new int16_t[static_cast<size_t>(l_nParts > 0 ? l_nParts : 1)];
        l_pNode->m_nOwnedArrayLength = l_nParts;
        for (int32_t i = 0; i < l_nParts; ++i) {
            l_pNode->m_pOwnedArray[i] = -1;
        }
        l_pNode->m_slotParts.SetCount(0);
        if (l_nVertices > 0) {
            RequestPoolAllocate(0, l_nVertices * 8, skc::kSkinArrayKind, 0, l_pNode->m_aSkinBuffers[1]);
            RequestPoolAllocate(0, l_nVertices * 16, skc::kSkinArrayKind, 0, l_pNode->m_aSkinBuffers[0]);
        }
        int16_t* l_pSlots = static_cast<int16_t*>(RequestPoolGetData(l_pNode->m_aSkinBuffers[1], 0));
        float* l_pWeights = static_cast<float*>(RequestPoolGetData(l_pNode->m_aSkinBuffers[0], 0));
        l_bBuilt = l_nVertices == 0 || (l_pSlots != nullptr && l_pWeights != nullptr);
        for (int32_t v = 0; l_bBuilt && v < l_nVertices; ++v) {
            const SkinVertexWeight* l_pWeight = v < l_pNode->m_weights.Num() ? &l_pNode->m_weights[v] : nullptr;
            for (int j = 0; j < SkinVertexWeight::kBones; ++j) {
                const size_t l_nAt = static_cast<size_t>(v) * 4 + static_cast<size_t>(j);
                l_pSlots[l_nAt] = -1;
                l_pWeights[l_nAt] = 0.0f;
                if (l_pWeight == nullptr || l_pWeight->m_aWeights[j] == 0.0f) {
                    continue;
                }
                const int32_t k = FindPartIndexByName(l_pRoot, l_pWeight->m_aBoneNames[j]);
                if (k < 0 || k >= l_nParts) {
                    continue;
                }
                if (l_pNode->m_pOwnedArray[k] == -1) {
                    l_pNode->m_pOwnedArray[k] = static_cast<int16_t>(l_pNode->m_slotParts.Num());
                    l_pNode->m_slotParts.Add(static_cast<int16_t>(k));
                }
                l_pSlots[l_nAt] = l_pNode->m_pOwnedArray[k];
                l_pWeights[l_nAt] = l_pWeight->m_aWeights[j];
            }
        }
        l_pNode->m_weights.SetCount(0);
    }
    ComputeTangentFrames(l_pNode);
    return l_bBuilt;
}

void PartSkin::Link(Part* /*a_pRoot*/) { PrepareSkin(this); }

bool ComputeSkinBones(const PartSkin* a_pSkin, List<Vector>& r_translations, List<Matrix>& r_matrices)
{
    MdlNodeSkin* l_pNode = a_pSkin != nullptr ? a_pSkin->GetSkinNode() : nullptr;
    if (l_pNode == nullptr) {
        return false;
    }
    Vector l_framePosition;
    Quaternion l_frameRotation;
    ComputeSkinFrame(a_pSkin, l_framePosition, l_frameRotation);
    skc::Scratch& r_scratch = skc::TheScratch();
    r_scratch.m_positions.SetCount(0);
    r_scratch.m_rotations.SetCount(0);
    ComputePartPoses(skc::RootOf(const_cast<PartSkin*>(a_pSkin)), l_framePosition, l_frameRotation,
                     r_scratch.m_positions, r_scratch.m_rotations);
    const List<Quaternion>& r_bindRotations = l_pNode->m_boneRefInvOrientations;
    const List<Vector>& r_bindTranslations = l_pNode->m_boneRefInvPositions;
    for (int32_t i = 0; i < r_scratch.m_positions.Num() && i < r_bindRotations.Num() && i < r_bindTranslations.Num();
         ++i) {
        const Quaternion& r_rotation = r_scratch.m_rotations[i];
        r_translations.Add(r_scratch.m_positions[i] + RotateVectorByQuaternion(r_rotation, r_bindTranslations[i]));
        r_matrices.Add(QuaternionToMatrix(r_rotation * r_bindRotations[i]));
    }
    return true;
}

int32_t SkinBlend(const PartSkin* a_pSkin, const List<Vector>& a_translations, const List<Matrix>& a_matrices)
{
    const MdlNodeSkin* l_pNode = a_pSkin != nullptr ? a_pSkin->GetSkinNode() : nullptr;
    const int32_t n = l_pNode != nullptr ? l_pNode->m_nVertexCount : 0;
    if (n <= 0 || !skc::GrowScratch(n) || GetRequestSize(l_pNode->m_nVertexBuffer) < n * 12 ||
        GetRequestSize(l_pNode->m_aSkinBuffers[0]) < n * 16 || GetRequestSize(l_pNode->m_aSkinBuffers[1]) < n * 8) {
        return 0;
    }
    const float* l_pPositions = static_cast<const float*>(RequestPoolGetData(l_pNode->m_nVertexBuffer, kRequestAccessRead));
    const float* l_pNormals = GetRequestSize(l_pNode->m_nNormalBuffer) >= n * 12
                                  ? static_cast<const float*>(RequestPoolGetData(l_pNode->m_nNormalBuffer,
                                                                                 kRequestAccessRead))
                                  : nullptr;
    const float* l_pWeights =
        static_cast<const float*>(RequestPoolGetData(l_pNode->m_aSkinBuffers[0], kRequestAccessRead));
    const int16_t* l_pSlots =
        static_cast<const int16_t*>(RequestPoolGetData(l_pNode->m_aSkinBuffers[1], kRequestAccessRead));
    skc::Scratch& r_scratch = skc::TheScratch();
    float* l_pOutPositions = static_cast<float*>(RequestPoolGetData(r_scratch.m_nPositions, 0));
    float* l_pOutNormals = static_cast<float*>(RequestPoolGetData(r_scratch.m_nNormals, 0));
    if (l_pPositions == nullptr || l_pWeights == nullptr || l_pSlots == nullptr || l_pOutPositions == nullptr ||
        l_pOutNormals == nullptr) {
        return 0;
    }
    std::vector<uint32_t>& r_stamps = r_scratch.m_blendStamps;
    if (r_stamps.size() < static_cast<size_t>(n)) {
        r_stamps.resize(static_cast<size_t>(n), 0u);
    }
    if (++r_scratch.m_nBlendStamp == 0) {
        std::fill(r_stamps.begin(), r_stamps.end(), 0u);
        r_scratch.m_nBlendStamp = 1;
    }
    const uint32_t l_nStamp = r_scratch.m_nBlendStamp;
    skc::ForEachIndexList(l_pNode, [&](RequestHandle a_nIndices, int32_t a_nCount) {
        const uint16_t* l_pIndices = static_cast<const uint16_t*>(RequestPoolGetData(a_nIndices, kRequestAccessRead));
        for (int32_t i = 0; l_pIndices != nullptr && i < a_nCount; ++i) {
            if (l_pIndices[i] < n && r_stamps[l_pIndices[i]] != l_nStamp) {
                r_stamps[l_pIndices[i]] = l_nStamp;
                skc::BlendVertex(l_pNode, l_pIndices[i], l_pWeights, l_pSlots, l_pPositions, l_pNormals,
                                 a_translations, a_matrices, l_pOutPositions, l_pOutNormals);
            }
        }
    });
    return n;
}

int SkinSoftware(PartSkin* a_pSkin)
{
    // The mesh drawing finds the node and the part through the primitive.
    if (a_pSkin == nullptr || a_pSkin->m_pVertexPrimitive == nullptr) {
        return 0;
    }
    VertexMemory().DisableVertexArrayRange();
    skc::Scratch& r_scratch = skc::TheScratch();
    r_scratch.m_translations.SetCount(0);
    r_scratch.m_matrices.SetCount(0);
    if (!ComputeSkinBones(a_pSkin, r_scratch.m_translations, r_scratch.m_matrices)) {
        return 0;
    }
    const int32_t n = SkinBlend(a_pSkin, r_scratch.m_translations, r_scratch.m_matrices);
    if (n == 0) {
        return 0;
    }
    const MdlNodeSkin* l_pNode = a_pSkin->GetSkinNode();
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glDisableClientState(GL_COLOR_ARRAY);
    const int32_t l_nSets = l_pNode->m_nTextureSetCount < 0                               ? 0
                            : l_pNode->m_nTextureSetCount < MdlNodeTriMesh::kTextureSets ? l_pNode->m_nTextureSetCount
                                                                                          : MdlNodeTriMesh::kTextureSets;
    // The texture coordinates never change with the pose: they are drawn from the buffers the
    // node's arrays are uploaded to once; the blended positions and normals stay client arrays.
    for (int32_t l_nSet = l_nSets - 1; l_nSet >= 1; --l_nSet) {
        skc::ClientActiveTexture(l_nSet);
        SetStaticTexCoordPointer(l_pNode->m_aTextureBuffers[l_nSet], n);
    }
    skc::ClientActiveTexture(0);
    if (l_nSets == 0) {
        r_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    } else {
        SetStaticTexCoordPointer(l_pNode->m_aTextureBuffers[0], n);
        r_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    SetNormalPointer(0, r_scratch.m_nNormals, n);
    SetVertexPointer(0, r_scratch.m_nPositions, n);
    skc::DrawSkin(a_pSkin);
    return 1;
}

VertexProgram* GetSkinProgram() { return skc::Program(0); }
VertexProgram* GetSkinProgram2() { return skc::Program(1); }
VertexProgram* GetSkinProgram3() { return skc::Program(2); }

VertexProgram* GetSkinProgramFor(const PartSkin* a_pSkin)
{
    CLumTexture* l_pEnvironment = a_pSkin != nullptr ? skc::EnvironmentOf(a_pSkin) : nullptr;
    if (l_pEnvironment == nullptr) {
        return GetSkinProgram();
    }
    return l_pEnvironment->IsCubeMap() ? GetSkinProgram3() : GetSkinProgram2();
}

bool CanSkinInHardware(const PartSkin* a_pSkin, const VertexProgram* a_pProgram)
{
    const MdlNodeSkin* l_pNode = a_pSkin != nullptr ? a_pSkin->GetSkinNode() : nullptr;
    if (l_pNode == nullptr || a_pProgram == nullptr) {
        return false;
    }
    const int32_t l_nSlots = l_pNode->m_slotParts.Num();
    if (l_nSlots > kSkinMaxHardwareSlots) {
        return false;
    }
    // The lighting code writes its lights downward from c[87], five registers each.
    const int32_t l_nLights = a_pProgram->GetLightSlots() > 0 ? a_pProgram->GetLightSlots() : 0;
    const int32_t l_nLowestLight = kVPRegFirstLight - kVPRegsPerLight * l_nLights + 1;
    const int32_t l_nHighestBone = kVPRegFirstBone + 3 * l_nSlots - 1;
    return l_nHighestBone < l_nLowestLight;
}

int SkinHardware(PartSkin* a_pSkin)
{
    MdlNodeSkin* l_pNode = a_pSkin != nullptr ? a_pSkin->GetSkinNode() : nullptr;
    VertexProgram* l_pProgram = GetSkinProgramFor(a_pSkin);
    if (l_pNode == nullptr || a_pSkin->m_pVertexPrimitive == nullptr || !CanSkinInHardware(a_pSkin, l_pProgram)) {
        return 0;
    }
    if (a_pSkin->m_pVertexPrimitive->Bind() == 0) {
        return 0;
    }
    if (l_pProgram->Bind(a_pSkin, 1) == 0) {
        return 0;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    skc::Scratch& r_scratch = skc::TheScratch();
    CLumTexture* l_pEnvironment = skc::EnvironmentOf(a_pSkin);
    // Inside a run a skin without an environment leaves the mode on for the next; any other skin
    // finds the fixed pipeline and leaves it so.
    const bool l_bKeep = r_scratch.m_bRunOpen && l_pEnvironment == nullptr;
    if (!l_bKeep) {
        skc::LeaveProgramMode();
    }
    const bool l_bEntered = !r_scratch.m_bProgramModeOn;
    // Render mode 0 at the end sets the current colour black. A scene without an area lights its
    // meshes' emission from the current colour (colour material), so every plain mesh after the
    // skin would come out black: the skin gives the colour back as it found it, as the CPU blend
    // leaves it. Given through glColor, as the material follows only a colour given so. A run
    // gives it back once, when it leaves the mode.
    GLfloat l_aColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (!l_bKeep) {
        r_gl.glGetFloatv(GL_CURRENT_COLOR, l_aColour);
    }
    if (l_bEntered) {
        r_gl.glEnable(GL_VERTEX_PROGRAM_NV);
    }

    skc::LoadConstant(kVPRegSkinParameters, 0.0f, 2.0f, 3.0f, 1.0f);
    float l_fFogStart = 0.0f;
    float l_fFogEnd = 1.0f;
    float l_fFogOn = 0.0f;
    if (Scene* l_pScene = GetCurrentScene()) {
        l_pScene->GetFogRange(l_fFogStart, l_fFogEnd);
        l_fFogOn = l_pScene->GetFogEnabled() != 0 ? 1.0f : 0.0f;
    }
    skc::LoadConstant(kVPRegSkinParameters + 1, l_fFogStart, l_fFogEnd, l_fFogOn, 0.5f);

    r_scratch.m_translations.SetCount(0);
    r_scratch.m_matrices.SetCount(0);
    ComputeSkinBones(a_pSkin, r_scratch.m_translations, r_scratch.m_matrices);
    for (int32_t i = 0; i < l_pNode->m_nOwnedArrayLength && i < r_scratch.m_matrices.Num(); ++i) {
        const int32_t s = l_pNode->m_pOwnedArray[i];
        if (s < 0 || s >= kSkinMaxHardwareSlots) {
            continue;
        }
        const Matrix& r_m = r_scratch.m_matrices[i];
        const Vector& r_t = r_scratch.m_translations[i];
        const int l_nRow = kVPRegFirstBone + 3 * s;
        skc::LoadConstant(l_nRow, r_m.m[0], r_m.m[3], r_m.m[6], r_t.x);
        skc::LoadConstant(l_nRow + 1, r_m.m[1], r_m.m[4], r_m.m[7], r_t.y);
        skc::LoadConstant(l_nRow + 2, r_m.m[2], r_m.m[5], r_m.m[8], r_t.z);
    }

    if (l_pEnvironment != nullptr) {
        SetRenderMode(kRenderModeEnvironment,
                      a_pSkin->m_pMaterial != nullptr ? a_pSkin->m_pMaterial->GetSlot(0) : nullptr, l_pEnvironment);
    } else if (l_bEntered) {
        SetRenderMode(kRenderModeSkinned);
    }
    skc::DrawSkin(a_pSkin);
    if (l_bKeep) {
        r_scratch.m_bProgramModeOn = true;
        return 1;
    }
    SetRenderMode(kRenderModeFixedFunction);
    r_gl.glDisable(GL_VERTEX_PROGRAM_NV);
    r_gl.glColor4fv(l_aColour);
    return 1;
}

int RenderSkin(PartSkin* a_pSkin, int a_bVertexProgramLighting)
{
    int l_nDrawn = 0;
    const bool l_bHardware = a_bVertexProgramLighting != 0 && HasNVVertexProgram() != 0 &&
                             CanSkinInHardware(a_pSkin, GetSkinProgramFor(a_pSkin));
    if (l_bHardware) {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        skc::Scratch& r_scratch = skc::TheScratch();
        // A skin that will not keep the mode finds the fixed pipeline, its arrays off.
        if (!r_scratch.m_bRunOpen || skc::EnvironmentOf(a_pSkin) != nullptr) {
            skc::LeaveProgramMode();
        }
        if (!r_scratch.m_bProgramModeOn) {
            r_gl.glEnableClientState(GL_VERTEX_ATTRIB_ARRAY1_NV);
            r_gl.glEnableClientState(GL_VERTEX_ATTRIB_ARRAY4_NV);
        }
        l_nDrawn = SkinHardware(a_pSkin);
        // A skin of a run that left the mode on keeps its arrays on with it.
        if (!r_scratch.m_bProgramModeOn) {
            r_gl.glDisableClientState(GL_VERTEX_ATTRIB_ARRAY1_NV);
            r_gl.glDisableClientState(GL_VERTEX_ATTRIB_ARRAY4_NV);
        }
    } else {
        skc::LeaveProgramMode();
        l_nDrawn = SkinSoftware(a_pSkin);
    }
    // The CPU blend binds no primitive, so it locked no compiled arrays: unlocking them would be a
    // GL error. Only fences of the array range are due after it.
    if (l_bHardware || VertexMemory().IsVertexArrayRangeActive() != 0) {
        FlushVertexMemory(1);
    }
    return l_nDrawn;
}

RequestHandle GetSkinScratchPositions() { return skc::TheScratch().m_nPositions; }
RequestHandle GetSkinScratchNormals() { return skc::TheScratch().m_nNormals; }
int32_t GetSkinScratchCapacity() { return skc::TheScratch().m_nCapacity; }

void FreeSkinning()
{
    skc::Scratch& r_scratch = skc::TheScratch();
    r_scratch.m_bRunOpen = false;
    r_scratch.m_bProgramModeOn = false;
    RequestPoolFreeChecked(r_scratch.m_nPositions);
    RequestPoolFreeChecked(r_scratch.m_nNormals);
    r_scratch.m_nPositions = kNoRequest;
    r_scratch.m_nNormals = kNoRequest;
    r_scratch.m_nCapacity = 0;
    for (VertexProgram*& r_pProgram : r_scratch.m_apPrograms) {
        delete r_pProgram;
        r_pProgram = nullptr;
    }
}
