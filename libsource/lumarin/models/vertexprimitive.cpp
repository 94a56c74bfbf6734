/*
 * Points the GL client arrays at the vertex data of one mesh part, either as separate arrays or as
 * one packed block. Bind is the entry: it works out the block's words per vertex and asks
 * BeginVertexArrays for a block, and on 0 it falls back to SetSourceArrays. The size and the two
 * layouts are computed apart from each other but from the same tests, such as OwnerHasColours and
 * HasTangentFrame, so a new array has to be added to the counts, SetSourceArrays and
 * SetPackedArrays together. The dangly and animated kinds keep own copies of node arrays, which
 * Refresh fills again from the node.
 */
#include "lumarin/vertexprimitive.h"

#include <cstring>

#include "lumarin/engineswitches.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "lumarin/vertexarrays.h"
#include "platform/gldispatch.h"

namespace vertexprimitive_cpp {

// Requests of the primitives' own arrays.
constexpr int kOwnArrayKind = 2;

// The handle starts as kNoRequest, so a size of zero or less gives a handle that CopyArray and
// Release both skip.
RequestHandle NewArray(int32_t a_nBytes)
{
    RequestHandle l_nHandle = kNoRequest;
    if (a_nBytes > 0) {
        RequestPoolAllocate(1, a_nBytes, kOwnArrayKind, 0, l_nHandle);
    }
    return l_nHandle;
}

// Resets the caller's handle after freeing, so a second release does nothing. ResetCache relies on
// this: without an owner the entry stays kNoRequest and the destructor has nothing left to free.
void Release(RequestHandle& r_nHandle)
{
    if (r_nHandle != kNoRequest) {
        RequestPoolFreeChecked(r_nHandle);
        r_nHandle = kNoRequest;
    }
}

// Copies the first a_nBytes of a node array into an own array when both hold them.
void CopyArray(RequestHandle a_nSource, RequestHandle a_nTarget, int32_t a_nBytes)
{
    // An array that is too short leaves the target untouched instead of being copied in part. For
    // 100 vertices of positions 1200 bytes are asked, and a source of 1188 copies nothing.
    if (a_nSource == kNoRequest || a_nTarget == kNoRequest || a_nBytes <= 0 ||
        RequestPool().GetSize(a_nSource) < a_nBytes || RequestPool().GetSize(a_nTarget) < a_nBytes) {
        return;
    }
    const void* l_pSource = RequestPool().GetData(a_nSource);
    void* l_pTarget = RequestPoolGetData(a_nTarget, 0);
    if (l_pSource != nullptr && l_pTarget != nullptr) {
        std::memcpy(l_pTarget, l_pSource, static_cast<size_t>(a_nBytes));
        RequestPool().Flush(a_nTarget);
    }
}

void ClientActiveTexture(int32_t a_nUnit)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // The texture unit names are consecutive, so unit 2 is GL_TEXTURE0_ARB + 2. Without
    // multitexture the call is left out and the client unit stays where it is.
    if (HasMultitexture() && l_gl.glClientActiveTextureARB != nullptr) {
        l_gl.glClientActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(a_nUnit));
    }
}

void ClientState(GLenum a_nArray, bool a_bOn)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (a_bOn) {
        l_gl.glEnableClientState(a_nArray);
    } else {
        l_gl.glDisableClientState(a_nArray);
    }
}

// Holds the node's count within 0 to kTextureSets, which keeps the loops over m_aTextureBuffers
// inside that array. A null node has no sets.
int32_t TextureSets(const MdlNodeTriMesh* a_pNode)
{
    if (a_pNode == nullptr || a_pNode->m_nTextureSetCount < 0) {
        return 0;
    }
    return a_pNode->m_nTextureSetCount < MdlNodeTriMesh::kTextureSets ? a_pNode->m_nTextureSetCount
                                                                       : MdlNodeTriMesh::kTextureSets;
}

// The three rows are handed over together, so one missing row rules out the whole frame. The node
// must not be null; HasTangentFrame tests that first.
bool HasTangentRows(const MdlNodeTriMesh* a_pNode)
{
    return a_pNode->m_aFurtherBuffers[0][0] != kNoRequest && a_pNode->m_aFurtherBuffers[0][1] != kNoRequest &&
           a_pNode->m_aFurtherBuffers[0][2] != kNoRequest;
}

// The colour word: parts of static geometry and of tile models, unless their tile has an owner.
bool CountsColourWord(const PartTriMesh* a_pOwner)
{
    // The owner must not be null here; the VertexPrimitiveFlat constructor returns before this
    // call when it is.
    if (a_pOwner->m_pTileData != nullptr && a_pOwner->m_pTileData->m_pOwner != nullptr) {
        return false;
    }
    if (a_pOwner->m_pObject == nullptr) {
        return true;
    }
    const Model* l_pModel = a_pOwner->m_pObject->GetModel();
    return l_pModel != nullptr && l_pModel->IsTile();
}

}  // namespace vertexprimitive_cpp

namespace vpr = vertexprimitive_cpp;

// Adding one keeps 0 free for a null part or one that is no triangle mesh: serial 0 gives key 1.
int32_t GetVertexCacheKey(const Part* a_pPart)
{
    if (a_pPart == nullptr) {
        return 0;
    }
    const PartTriMesh* l_pMesh = const_cast<Part*>(a_pPart)->AsTriMesh();
    return l_pMesh != nullptr ? l_pMesh->m_nSerial + 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// VertexPrimitive

VertexPrimitive::VertexPrimitive(PartTriMesh* a_pOwner)
    : m_pNode(a_pOwner != nullptr ? a_pOwner->m_pNode : nullptr), m_pOwner(a_pOwner)
{
    if (a_pOwner != nullptr) {
        m_nCacheEntry = NewPrimitiveRecord(a_pOwner);
    }
}

VertexPrimitive::~VertexPrimitive() { vpr::Release(m_nCacheEntry); }

MdlNodeTriMesh* VertexPrimitive::GetTriMeshNode() const
{
    return m_pNode != nullptr ? m_pNode->AsTriMesh() : nullptr;
}

// A missing node, a node of another kind and a negative count all give 0, which the callers treat
// as nothing to set up.
int32_t VertexPrimitive::GetVertexCount() const
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    return l_pNode != nullptr && l_pNode->m_nVertexCount > 0 ? l_pNode->m_nVertexCount : 0;
}

// The flag must be exactly 1 and the handle present. The answer decides the colour word in both
// the count and the packed layout, so it must not change between sizing a block and pointing into
// it.
bool VertexPrimitive::OwnerHasColours() const
{
    return m_pOwner != nullptr && m_pOwner->m_nHasVertexColors == 1 && m_pOwner->m_nVertexColors != kNoRequest;
}

int32_t VertexPrimitive::CountArrayWords() { return m_nVertexSize; }

// Takes the larger of the size fixed at construction and the one counted now, because the two
// judge colours differently. With one texture set and no tangents, a part of a non-tile object
// starts at 0 + 6 + 2 = 8 words; once the owner has colours the count is 1 + 6 + 2 = 9, and the
// block gets 9.
int32_t VertexPrimitive::GetBlockWords()
{
    const int32_t l_nArrays = CountArrayWords();
    return l_nArrays > m_nVertexSize ? l_nArrays : m_nVertexSize;
}

// Returns 0 without touching GL state when there is no owner or no vertex, else 1.
int VertexPrimitive::Bind()
{
    const int32_t l_nVertices = GetVertexCount();
    if (m_pOwner == nullptr || l_nVertices == 0) {
        return 0;
    }
    vpr::ClientState(GL_COLOR_ARRAY, OwnerHasColours() && GetLightRestriction() == nullptr);
    const int32_t l_nWords = GetBlockWords();
    // Reuse is asked for static data with no refill pending. The dangly and animated primitives
    // set m_nStatic to 0 when constructed, so they ask for a fresh block.
    const int l_bReuse = m_nStatic != 0 && m_nRefill == 0 ? 1 : 0;
    // The size is passed in words: 500 vertices of 9 words ask for 4500. A result of 0 leads to
    // the separate source arrays.
    if (BeginVertexArrays(m_nCacheEntry, l_nVertices * l_nWords, l_bReuse, this, l_nWords) == 0) {
        SetSourceArrays();
        EndPrimitiveStaticArrays();
        LockPrimitiveArrays();
    }
    // Cleared on both paths, so a refill request lasts for one successful Bind.
    m_nRefill = 0;
    return 1;
}

void VertexPrimitive::ResetCache()
{
    vpr::Release(m_nCacheEntry);
    if (m_pOwner != nullptr) {
        m_nCacheEntry = NewPrimitiveRecord(m_pOwner);
    }
}

// ---------------------------------------------------------------------------------------------
// VertexPrimitiveFlat

VertexPrimitiveFlat::VertexPrimitiveFlat(PartTriMesh* a_pOwner) : VertexPrimitive(a_pOwner)
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (a_pOwner == nullptr || GetVertexCount() == 0) {
        m_nVertexSize = 1;
        return;
    }
    // Normal and position take three floats each, a texture set two, and the colour fits one word:
    // a tile part with two sets needs 1 + 6 + 4 = 11.
    m_nVertexSize = (vpr::CountsColourWord(a_pOwner) ? 1 : 0) + 6 + 2 * vpr::TextureSets(l_pNode);
    if (HasTangentFrame()) {
        // Three tangent rows of three floats. The further array of 12 bytes a vertex is shared by
        // SetLightVectors, SetHalfAngles and SetAttenuation, so its content belongs to the last of
        // those calls.
        m_nVertexSize += 9;
        m_nLightVectors = vpr::NewArray(GetVertexCount() * 12);
    }
}

VertexPrimitiveFlat::~VertexPrimitiveFlat() { vpr::Release(m_nLightVectors); }

bool VertexPrimitiveFlat::HasTangentFrame() const
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    return l_pNode != nullptr && m_pOwner != nullptr && m_pOwner->m_pMaterial != nullptr &&
           m_pOwner->m_pMaterial->HasBumpMap() && vpr::HasTangentRows(l_pNode) && HasNVShaderPath() != 0;
}

bool VertexPrimitiveFlat::HasSkinArrays() const
{
    return m_pNode != nullptr && m_pNode->AsSkin() != nullptr && HasNVVertexProgram() != 0;
}

// Counts from the present state, unlike the size stored by the constructor. The last term is the
// skin data, 16 bytes of floats and 8 of shorts, 6 words; it is left out when the primitive is not
// a skinned one, even on a skin node.
int32_t VertexPrimitiveFlat::CountArrayWords()
{
    if (GetVertexCount() == 0) {
        return m_nVertexSize;
    }
    return (OwnerHasColours() ? 1 : 0) + 6 + 2 * vpr::TextureSets(GetTriMeshNode()) + (HasTangentFrame() ? 9 : 0) +
           (AsSkinned() != nullptr && HasSkinArrays() ? 6 : 0);
}

void VertexPrimitiveFlat::SetSourceArrays()
{
    MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    const int32_t n = GetVertexCount();
    if (l_pNode == nullptr || m_pOwner == nullptr || n == 0) {
        return;
    }
    // Baked arrays are considered just for parts without an object; a part with an object takes
    // the node's arrays, unless the primitive has its own.
    const bool l_bObject = m_pOwner->m_pObject != nullptr;
    // The node's arrays and the tile's baked ones never change once drawn, and the static
    // lighting's colours only when it bakes them again: they are drawn from buffers; the arrays a
    // primitive fills itself each frame stay client arrays.
    if (OwnerHasColours()) {
        SetStaticColorPointer(m_pOwner->m_nVertexColors, n);
    }

    const int32_t l_nSets = vpr::TextureSets(l_pNode);
    // Set 0 is left out because its data can come from three places: an own array, the baked one
    // or the node's.
    for (int32_t l_nSet = l_nSets - 1; l_nSet >= 1; --l_nSet) {
        vpr::ClientActiveTexture(l_nSet);
        SetStaticTexCoordPointer(l_pNode->m_aTextureBuffers[l_nSet], n);
    }
    // Whatever turns the client unit away from 0 puts it back, so only the loop above needs it.
    if (l_nSets > 1) {
        vpr::ClientActiveTexture(0);
    }
    if (l_nSets == 0) {
        vpr::ClientState(GL_TEXTURE_COORD_ARRAY, false);
    } else {
        const RequestHandle l_nOwn = OwnTexCoords();
        if (l_nOwn != kNoRequest) {
            SetTexCoordPointer(0, l_nOwn, n);
        } else {
            SetStaticTexCoordPointer(!l_bObject && m_pOwner->m_nBakedTexCoords != kNoRequest
                                         ? m_pOwner->m_nBakedTexCoords
                                         : l_pNode->m_aTextureBuffers[0],
                                     n);
        }
        // The enable applies to the active client unit, so it has to follow the switch back to
        // unit 0.
        vpr::ClientState(GL_TEXTURE_COORD_ARRAY, true);
    }

    SetStaticNormalPointer(
        l_bObject || m_pOwner->m_nBakedNormals == kNoRequest ? l_pNode->m_nNormalBuffer : m_pOwner->m_nBakedNormals, n);
    const RequestHandle l_nOwnPositions = OwnPositions();
    if (l_nOwnPositions != kNoRequest) {
        SetVertexPointer(0, l_nOwnPositions, n);
    } else {
        SetStaticVertexPointer(!l_bObject && m_pOwner->m_nBakedPositions != kNoRequest ? m_pOwner->m_nBakedPositions
                                                                                       : l_pNode->m_nVertexBuffer,
                               n);
    }

    if (HasTangentFrame()) {
        SetTangentSpaceAttribs(l_pNode->m_aFurtherBuffers[0][0], l_pNode->m_aFurtherBuffers[0][1],
                               l_pNode->m_aFurtherBuffers[0][2], n);
    }
    if (HasSkinArrays()) {
        // HasSkinArrays has already tested AsSkin, so the pointer is not null here.
        const MdlNodeSkin* l_pSkin = m_pNode->AsSkin();
        SetSkinWeightAttribs(l_pSkin->m_aSkinBuffers[0], l_pSkin->m_aSkinBuffers[1], n);
    }
}

// Lays the arrays end to end in a fixed order: colours, texture sets from the highest down to 0,
// normals, positions, tangent rows. With 100 vertices, colours and two sets, set 1 starts at byte
// 400, set 0 at 1200, normals at 2000, positions at 3200 and the rows at 4400, 5600 and 6800.
// Whatever fills the block must follow the same order.
void VertexPrimitiveFlat::SetPackedArrays(uint8_t* a_pBlock)
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    const int32_t n = GetVertexCount();
    if (l_pNode == nullptr || a_pBlock == nullptr || n == 0) {
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    uint8_t* p = a_pBlock;
    if (OwnerHasColours()) {
        l_gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, p);
        p += 4 * n;
        // The offset has already moved past the colours: they take up room in the block even when
        // a light restriction switches the array off.
        if (GetLightRestriction() != nullptr) {
            vpr::ClientState(GL_COLOR_ARRAY, false);
        }
    }
    const int32_t l_nSets = vpr::TextureSets(l_pNode);
    for (int32_t l_nSet = l_nSets - 1; l_nSet >= 0; --l_nSet) {
        vpr::ClientActiveTexture(l_nSet);
        l_gl.glTexCoordPointer(2, GL_FLOAT, 0, p);
        p += 8 * n;
    }
    // Runs while the loop's last unit, 0, is still selected.
    vpr::ClientState(GL_TEXTURE_COORD_ARRAY, l_nSets > 0);
    vpr::ClientActiveTexture(0);
    l_gl.glNormalPointer(GL_FLOAT, 0, p);
    l_gl.glVertexPointer(3, GL_FLOAT, 0, p + 12 * n);
    // The offset still stands at the normals here, so 24 bytes a vertex skip the normals and
    // positions.
    if (HasTangentFrame() && l_gl.glVertexAttribPointerNV != nullptr) {
        l_gl.glVertexAttribPointerNV(12, 3, GL_FLOAT, 0, p + 24 * n);
        l_gl.glVertexAttribPointerNV(13, 3, GL_FLOAT, 0, p + 36 * n);
        l_gl.glVertexAttribPointerNV(14, 3, GL_FLOAT, 0, p + 48 * n);
    }
}

// Returns 0 when the constructor made no array. The vectors are computed from the node's vertex
// buffer, not from an own or baked copy of the positions.
int VertexPrimitiveFlat::SetLightVectors(const Vector& a_vLight)
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (m_nLightVectors == kNoRequest || l_pNode == nullptr) {
        return 0;
    }
    return SetLightVectorAttrib(m_nLightVectors, a_vLight, l_pNode->m_nVertexBuffer, GetVertexCount());
}

int VertexPrimitiveFlat::SetHalfAngles(const Vector& a_vLight, const Vector& a_vEye)
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (m_nLightVectors == kNoRequest || l_pNode == nullptr) {
        return 0;
    }
    return SetHalfVectorAttrib(m_nLightVectors, a_vLight, a_vEye, l_pNode->m_nVertexBuffer, GetVertexCount());
}

int VertexPrimitiveFlat::SetAttenuation(const Vector& a_vLight, float a_fRadius)
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (m_nLightVectors == kNoRequest || l_pNode == nullptr) {
        return 0;
    }
    return FillAttenuationBytes(m_nLightVectors, a_vLight, a_fRadius, l_pNode->m_nVertexBuffer, GetVertexCount());
}

// ---------------------------------------------------------------------------------------------
// VertexPrimitiveSkinned

VertexPrimitiveSkinned::VertexPrimitiveSkinned(PartTriMesh* a_pOwner) : VertexPrimitiveFlat(a_pOwner)
{
    // Room for the skin data is added whether or not HasSkinArrays holds. Without vertices the
    // size stays at the 1 set by the base.
    if (GetVertexCount() > 0) {
        m_nVertexSize += 6;
    }
}

void VertexPrimitiveSkinned::SetPackedArrays(uint8_t* a_pBlock)
{
    VertexPrimitiveFlat::SetPackedArrays(a_pBlock);
    const int32_t n = GetVertexCount();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (a_pBlock == nullptr || n == 0 || !HasSkinArrays() || l_gl.glVertexAttribPointerNV == nullptr) {
        return;
    }
    // The base keeps its running offset to itself, so the bytes a vertex before the skin data are
    // summed again and must match its layout. Colours, one set and no tangents give 4 + 8 + 24 =
    // 36: with 100 vertices the floats start at 3600 and the shorts at 5200.
    const int32_t l_nBefore = (OwnerHasColours() ? 4 : 0) + 8 * vpr::TextureSets(GetTriMeshNode()) + 24 +
                              (HasTangentFrame() ? 36 : 0);
    uint8_t* p = a_pBlock + int64_t{l_nBefore} * n;
    l_gl.glVertexAttribPointerNV(1, 4, GL_FLOAT, 0, p);
    l_gl.glVertexAttribPointerNV(4, 4, GL_SHORT, 0, p + 16 * n);
}

// ---------------------------------------------------------------------------------------------
// VertexPrimitiveDangly

VertexPrimitiveDangly::VertexPrimitiveDangly(PartTriMesh* a_pOwner) : VertexPrimitiveFlat(a_pOwner)
{
    const int32_t n = GetVertexCount();
    m_nPositions = vpr::NewArray(n * 12);
    if (n > 0 && m_dangleState.SetCount(n)) {
        for (int32_t i = 0; i < n; ++i) {
            m_dangleState[i] = Vector{0.0f, 0.0f, 0.0f};
        }
    }
    // Naming the class makes plain that this very version runs; virtual dispatch inside a
    // constructor does not reach a derived class anyway.
    VertexPrimitiveDangly::Refresh();
    m_nStatic = 0;
}

VertexPrimitiveDangly::~VertexPrimitiveDangly() { vpr::Release(m_nPositions); }

// Puts the positions back to the node's. If the own array could not be made, CopyArray returns
// without doing anything.
void VertexPrimitiveDangly::Refresh()
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (l_pNode != nullptr) {
        vpr::CopyArray(l_pNode->m_nVertexBuffer, m_nPositions, GetVertexCount() * 12);
    }
}

// ---------------------------------------------------------------------------------------------
// VertexPrimitiveAnim

VertexPrimitiveAnim::VertexPrimitiveAnim(PartTriMesh* a_pOwner) : VertexPrimitiveFlat(a_pOwner)
{
    const int32_t n = GetVertexCount();
    // Positions take three floats a vertex and texture coordinates two, hence 12 and 8 bytes.
    m_nPositions = vpr::NewArray(n * 12);
    m_nTexCoords = vpr::NewArray(n * 8);
    VertexPrimitiveAnim::Refresh();
    m_nStatic = 0;
}

VertexPrimitiveAnim::~VertexPrimitiveAnim()
{
    vpr::Release(m_nPositions);
    vpr::Release(m_nTexCoords);
}

void VertexPrimitiveAnim::Refresh()
{
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (l_pNode != nullptr) {
        vpr::CopyArray(l_pNode->m_nVertexBuffer, m_nPositions, GetVertexCount() * 12);
        // Just the first texture set has an own copy; the higher sets are still taken from the
        // node.
        vpr::CopyArray(l_pNode->m_aTextureBuffers[0], m_nTexCoords, GetVertexCount() * 8);
    }
}
