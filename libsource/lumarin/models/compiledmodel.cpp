/*
 * Turns the bytes of a compiled model image into a Model with its animations and node tree.
 * ReadCompiledModel checks the header and splits the rest into a model block, which holds records
 * linked by offsets, and a raw block, which holds vertex and index arrays. ImageReader then makes
 * the Model, reads the animations and walks the node tree, with a reader for each kind of node
 * that has data of its own. New objects are linked into the model as early as possible, so a
 * failure only has to travel up as false or null and Read deletes the whole model at once.
 */
#include "lumarin/compiledmodel.h"

#include <strings.h>

#include <cstring>
#include <new>
#include <unordered_set>

#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/requestpool.h"
#include "tavbase/tavreslog.h"
#include "platform/path.h"

using namespace compiledmodel;

namespace compiledmodel_cpp {

// Marks an absent array in the raw block, where offset 0 is a real place. In the model block
// offset 0 is the model record itself, so there 0 can mean no root or no child.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Puts the bytes together lowest first, so it works at unaligned addresses and on a machine of
// either byte order. The bytes 10 02 00 00 in hex give 0x210, which is 528.
uint32_t GetU32(const uint8_t* a_p)
{
    return static_cast<uint32_t>(a_p[0]) | static_cast<uint32_t>(a_p[1]) << 8 | static_cast<uint32_t>(a_p[2]) << 16 |
           static_cast<uint32_t>(a_p[3]) << 24;
}

// Parses one image. Every read of the model block goes through a record whose whole size was
// checked first, and every array through Array or Raw, so no read leaves the two blocks.
class ImageReader {
public:
    // Keeps only pointers to the two blocks, so they must stay in memory until Read returns. What
    // the model needs is copied out of them, and it does not point back into the image.
    ImageReader(const uint8_t* a_pBlockA, uint32_t a_nSizeA, const uint8_t* a_pBlockB, uint32_t a_nSizeB)
        : m_pA(a_pBlockA), m_nSizeA(a_nSizeA), m_pB(a_pBlockB), m_nSizeB(a_nSizeB)
    {
    }

    Model* Read(uintptr_t a_nSource, SuperModelFinder a_pFindSuper);

private:
    // Returns false so that a reader can log and leave in one statement; readers that return a
    // pointer call it and then return null. One bad array may log twice, once from the inner
    // reader and once from its caller.
    bool Fail(const char* a_pWhat, uint32_t a_nOffset)
    {
        TavResLog("Compiled model %s: %s at offset %u, refused", m_aModelName, a_pWhat, a_nOffset);
        return false;
    }
    // Compares the offset first, so the subtraction cannot wrap, and never adds offset and length,
    // which could. In a block of 100 bytes, offset 90 with 20 bytes fails because only 10 are
    // left. Offset 100 with 0 bytes passes.
    bool Fits(uint32_t a_nOffset, uint64_t a_nBytes) const
    {
        return a_nOffset <= m_nSizeA && a_nBytes <= m_nSizeA - a_nOffset;
    }
    // The same test against the raw block, whose offsets count from its own start.
    bool RawFits(uint32_t a_nOffset, uint64_t a_nBytes) const
    {
        return a_nOffset <= m_nSizeB && a_nBytes <= m_nSizeB - a_nOffset;
    }
    // Fields of a record already checked to hold them.
    uint32_t U32(uint32_t a_nAt) const { return GetU32(m_pA + a_nAt); }
    int32_t I32(uint32_t a_nAt) const { return static_cast<int32_t>(U32(a_nAt)); }
    // The cast brings the sign back: the bytes FF FF give -1, which face neighbours use, and not
    // 65535.
    int16_t I16(uint32_t a_nAt) const { return static_cast<int16_t>(m_pA[a_nAt] | m_pA[a_nAt + 1] << 8); }
    uint8_t U8(uint32_t a_nAt) const { return m_pA[a_nAt]; }
    // Copies the bits instead of casting the pointer, which would break the aliasing rules.
    // Not-a-number and infinite values come through as they are.
    float F32(uint32_t a_nAt) const
    {
        const uint32_t l_nBits = U32(a_nAt);
        float l_f;
        std::memcpy(&l_f, &l_nBits, sizeof(l_f));
        return l_f;
    }
    Vector Vec(uint32_t a_nAt) const { return Vector{F32(a_nAt), F32(a_nAt + 4), F32(a_nAt + 8)}; }
    // Copies a text field of a_nField bytes; it must end within the field and within a_nRoom.
    bool Text(uint32_t a_nAt, uint32_t a_nField, char* r_pText, uint32_t a_nRoom);
    // Reads the offset and count pair at a_nAt and checks the array against the model block.
    bool Array(uint32_t a_nAt, uint32_t a_nElement, uint32_t& r_nOffset, int32_t& r_nCount);
    // Moves a raw array into a new request owned by the model; -1 as the offset gives none.
    bool MoveRaw(uint32_t a_nRawOffset, uint64_t a_nBytes, int a_bSystem, int a_nKind, RequestHandle& r_nHandle,
                 uint32_t a_nIndexLimit = 0);

    bool ReadAnimation(uint32_t a_nOffset);
    MdlNode* ReadNode(uint32_t a_nOffset, MaxTree* a_pTree, uint32_t a_nTreeOffset, MdlNode* a_pParent,
                      uint32_t a_nParentOffset, int a_nDepth);
    // In the readers for node kinds a_nAt is the start of the whole node record, not of the kind's
    // own part. ReadNode has by then checked the full size that NodeRecordSize gives for the kind,
    // so fixed fields can be read without a further test.
    bool ReadLight(uint32_t a_nAt, MdlNodeLight* a_pLight);
    bool ReadEmitter(uint32_t a_nAt, MdlNodeEmitter* a_pEmitter);
    bool ReadMesh(uint32_t a_nAt, MdlNodeTriMesh* a_pMesh);
    bool ReadSkin(uint32_t a_nAt, MdlNodeSkin* a_pSkin);
    bool ReadAnimMesh(uint32_t a_nAt, MdlNodeAnimMesh* a_pMesh);
    // The prepared samples, once the mesh part gave the vertex count.
    bool ReadAnimSamples(uint32_t a_nAt, MdlNodeAnimMesh* a_pMesh);
    bool ReadDangly(uint32_t a_nAt, MdlNodeDanglyMesh* a_pMesh);
    AABBTreeNode* ReadBox(uint32_t a_nAt, int32_t a_nFaces, int a_nDepth);
    template <class T, class F>
    bool ReadList(uint32_t a_nAt, uint32_t a_nElement, List<T>& r_list, F a_read);

    // Offsets stored in the image count from here, not from the start of the header.
    const uint8_t* m_pA;
    uint32_t m_nSizeA;
    const uint8_t* m_pB;
    uint32_t m_nSizeB;
    // Set by Read before any node is read, because MoveRaw and ReadLight add to its lists.
    Model* m_pModel = nullptr;
    // Used in log messages, so a failure before the name is read still has something to print.
    char m_aModelName[MaxTree::kNameSize] = "(unnamed)";
    // Records already made into nodes or boxes: a record reached twice would be owned twice.
    std::unordered_set<uint32_t> m_used;
};

// The caller must have checked that the field lies in the model block. The search stops at the
// shorter of field and room, so the terminator is sure to fit the target. A name of 3 letters
// copies 4 bytes; what follows in the target is left alone, and on failure nothing is written.
bool ImageReader::Text(uint32_t a_nAt, uint32_t a_nField, char* r_pText, uint32_t a_nRoom)
{
    const uint32_t l_nLimit = a_nField < a_nRoom ? a_nField : a_nRoom;
    const void* l_pEnd = std::memchr(m_pA + a_nAt, '\0', l_nLimit);
    if (l_pEnd == nullptr) {
        return Fail("name without an end within its field", a_nAt);
    }
    std::memcpy(r_pText, m_pA + a_nAt, static_cast<const uint8_t*>(l_pEnd) - (m_pA + a_nAt) + 1);
    return true;
}

// The pair takes 8 bytes, offset first. A negative count is refused before it is widened, as it
// would turn into a huge length. An empty array gets offset 0 whatever the image says, and its
// stored offset is not checked. Three elements of 12 bytes at offset 100 need a block of at least
// 136 bytes.
bool ImageReader::Array(uint32_t a_nAt, uint32_t a_nElement, uint32_t& r_nOffset, int32_t& r_nCount)
{
    r_nOffset = U32(a_nAt);
    r_nCount = I32(a_nAt + 4);
    if (r_nCount < 0) {
        return Fail("negative count", a_nAt + 4);
    }
    if (r_nCount == 0) {
        r_nOffset = 0;
        return true;
    }
    if (!Fits(r_nOffset, static_cast<uint64_t>(r_nCount) * a_nElement)) {
        return Fail("array past the model block", a_nAt);
    }
    return true;
}

// a_read gets the offset of one element, already known to lie in the block. It can only return a
// value, so a reader that may fail on an element has to note that in a variable outside, as the
// skin weights and animation events do. Elements added before a failure stay in the list and go
// with their owner.
template <class T, class F>
bool ImageReader::ReadList(uint32_t a_nAt, uint32_t a_nElement, List<T>& r_list, F a_read)
{
    uint32_t l_nOffset;
    int32_t l_nCount;
    if (!Array(a_nAt, a_nElement, l_nOffset, l_nCount)) {
        return false;
    }
    for (int32_t i = 0; i < l_nCount; ++i) {
        if (r_list.Add(a_read(l_nOffset + static_cast<uint32_t>(i) * a_nElement)) < 0) {
            return Fail("list that cannot grow", a_nAt);
        }
    }
    return true;
}

// Checks come first, then the request, then its entry in the model's list, and the copy last. The
// output handle is kNoRequest unless all of this worked. A length of 0 is accepted only together
// with the absent mark, and the length must also fit the signed 32-bit size that the pool takes.
bool ImageReader::MoveRaw(uint32_t a_nRawOffset, uint64_t a_nBytes, int a_bSystem, int a_nKind,
                          RequestHandle& r_nHandle, uint32_t a_nIndexLimit)
{
    r_nHandle = kNoRequest;
    if (a_nRawOffset == kNone) {
        return true;
    }
    if (a_nBytes == 0 || a_nBytes > INT32_MAX || !RawFits(a_nRawOffset, a_nBytes)) {
        return Fail("raw array past the raw block", a_nRawOffset);
    }
    const uint8_t* l_pSource = m_pB + a_nRawOffset;
    // 16-bit indices are drawn against the mesh's vertices: none may point past them.
    if (a_nIndexLimit > 0) {
        for (uint64_t i = 0; i < a_nBytes; i += kRawIndexSize) {
            // The two bytes are joined lowest first. With a limit of 4, index 3 passes and index 4
            // is refused. Callers that pass no limit, as for vertex data, skip this loop.
            if (static_cast<uint32_t>(l_pSource[i] | l_pSource[i + 1] << 8) >= a_nIndexLimit) {
                return Fail("index past the vertices", a_nRawOffset);
            }
        }
    }
    // Preset because the allocation reports failure only by leaving no handle here.
    RequestHandle l_nHandle = kNoRequest;
    RequestPoolAllocate(a_bSystem, static_cast<int32_t>(a_nBytes), a_nKind, 0, l_nHandle);
    if (l_nHandle == kNoRequest) {
        return Fail("vertex request that could not be had", a_nRawOffset);
    }
    if (m_pModel->m_handles.Add(l_nHandle) < 0) {
        // The model does not know this handle yet, so it has to be freed here. Once it is in the
        // list, later failures leave it to the model.
        RequestPoolFreeChecked(l_nHandle);
        return Fail("handle list that cannot grow", a_nRawOffset);
    }
    std::memcpy(RequestPoolGetData(l_nHandle, 0), l_pSource, static_cast<size_t>(a_nBytes));
    // Must come after the copy, so that the bytes just written are the ones flushed.
    if ((l_nHandle & kObjectRequestBit) != 0) {
        RequestPool().Flush(l_nHandle);
    }
    r_nHandle = l_nHandle;
    return true;
}

// Flare names are stored in two steps: the record points to an array of offsets, and each of those
// points to a text elsewhere in the model block. The other flare lists are plain arrays.
bool ImageReader::ReadLight(uint32_t a_nAt, MdlNodeLight* a_pLight)
{
    a_pLight->m_fFlareRadius = F32(a_nAt + kLightFlareRadius);
    auto l_float = [this](uint32_t a_n) { return F32(a_n); };
    auto l_vector = [this](uint32_t a_n) { return Vec(a_n); };
    if (!ReadList(a_nAt + kLightFlareSizes, 4, a_pLight->m_flareSizes, l_float) ||
        !ReadList(a_nAt + kLightFlarePositions, 4, a_pLight->m_flarePositions, l_float) ||
        !ReadList(a_nAt + kLightFlareColorShifts, 12, a_pLight->m_flareColorShifts, l_vector)) {
        return false;
    }
    uint32_t l_nNames;
    int32_t l_nCount;
    if (!Array(a_nAt + kLightFlareNames, 4, l_nNames, l_nCount)) {
        return false;
    }
    for (int32_t i = 0; i < l_nCount; ++i) {
        const uint32_t l_nName = U32(l_nNames + static_cast<uint32_t>(i) * 4);
        char l_aName[MdlNode::kNameSize];
        // The text has no field of its own, so the rest of the block serves as its limit. The
        // offset is compared first, or the subtraction could wrap.
        if (l_nName >= m_nSizeA || !Text(l_nName, m_nSizeA - l_nName, l_aName, MdlNode::kNameSize)) {
            return Fail("flare texture name past the model block or too long", l_nNames);
        }
        if (!a_pLight->AddFlareTextureName(l_aName)) {
            return Fail("flare name list that cannot grow", l_nNames);
        }
    }
    // In the order of the image, where the settings are consecutive 32-bit values: the third,
    // m_nIsDynamic, is read 8 bytes after the first. Reordering this table would swap settings
    // without any error.
    int32_t* const l_apSettings[] = {&a_pLight->m_nLightPriority, &a_pLight->m_nAmbientOnly,
                                     &a_pLight->m_nIsDynamic,     &a_pLight->m_nAffectDynamic,
                                     &a_pLight->m_nShadow,        &a_pLight->m_nGenerateFlare,
                                     &a_pLight->m_nFadingLight};
    for (uint32_t i = 0; i < 7; ++i) {
        *l_apSettings[i] = I32(a_nAt + kLightSettings + i * 4);
    }
    // Comes after the loop above, when the full list of names is in the light.
    a_pLight->MakeFlareTextures();
    // The model lets go of its lights' flares before its nodes go.
    if (m_pModel->m_nodes.Add(a_pLight) < 0) {
        return Fail("node list that cannot grow", a_nAt);
    }
    return true;
}

// Reads fixed fields only and follows no offsets, so the record check made by ReadNode covers all
// of it. The texts are read last, and the first one without an end stops the rest.
bool ImageReader::ReadEmitter(uint32_t a_nAt, MdlNodeEmitter* a_pEmitter)
{
    a_pEmitter->m_nEmitterFlags = I32(a_nAt + kEmitterFlags);
    a_pEmitter->m_nRenderOrder = I16(a_nAt + kEmitterRenderOrder);
    a_pEmitter->m_nSpawnType = I32(a_nAt + kEmitterSpawnType);
    a_pEmitter->m_nXGrid = I32(a_nAt + kEmitterXGrid);
    a_pEmitter->m_nYGrid = I32(a_nAt + kEmitterYGrid);
    a_pEmitter->m_nLoop = I32(a_nAt + kEmitterLoop);
    a_pEmitter->m_nTwoSidedTex = I32(a_nAt + kEmitterTwoSidedTex);
    a_pEmitter->m_fDeadSpace = F32(a_nAt + kEmitterDeadSpace);
    a_pEmitter->m_fBlastRadius = F32(a_nAt + kEmitterBlastRadius);
    a_pEmitter->m_fBlastLength = F32(a_nAt + kEmitterBlastLength);
    return Text(a_nAt + kEmitterUpdate, MdlNodeEmitter::kTextSize, a_pEmitter->m_aUpdate, MdlNodeEmitter::kTextSize) &&
           Text(a_nAt + kEmitterRender, MdlNodeEmitter::kTextSize, a_pEmitter->m_aRender, MdlNodeEmitter::kTextSize) &&
           Text(a_nAt + kEmitterBlend, MdlNodeEmitter::kTextSize, a_pEmitter->m_aBlend, MdlNodeEmitter::kTextSize) &&
           Text(a_nAt + kEmitterTexture, MdlNodeEmitter::kTextureSize, a_pEmitter->m_aTexture,
                MdlNodeEmitter::kTextureSize) &&
           Text(a_nAt + kEmitterChunkName, MdlNodeEmitter::kChunkNameSize, a_pEmitter->m_aChunkName,
                MdlNodeEmitter::kChunkNameSize);
}

// Shared by all the mesh kinds. The vertex count has to be read first, as faces, indices and
// vertex arrays are measured against it. Then come the faces, the index data and at last the
// vertex arrays. ReadSkin, ReadAnimSamples and ReadBox use the counts or faces left here, so they
// must run later.
bool ImageReader::ReadMesh(uint32_t a_nAt, MdlNodeTriMesh* a_pMesh)
{
    a_pMesh->m_nVertexCount = I16(a_nAt + kMeshVertexCount);
    a_pMesh->m_nTextureSetCount = I16(a_nAt + kMeshTextureSetCount);
    if (a_pMesh->m_nVertexCount < 0) {
        return Fail("negative vertex count", a_nAt + kMeshVertexCount);
    }
    if (a_pMesh->m_nTextureSetCount < 0) {
        return Fail("negative texture set count", a_nAt + kMeshTextureSetCount);
    }
    // The sign was tested above, so this cast cannot turn a negative count into a huge one.
    const uint32_t l_nVertices = static_cast<uint32_t>(a_pMesh->m_nVertexCount);
    a_pMesh->m_vBoundsMin = Vec(a_nAt + kMeshBoundsMin);
    a_pMesh->m_vBoundsMax = Vec(a_nAt + kMeshBoundsMax);
    a_pMesh->m_fRadius = F32(a_nAt + kMeshRadius);
    a_pMesh->m_vCenter = Vec(a_nAt + kMeshCenter);
    a_pMesh->m_vDiffuse = Vec(a_nAt + kMeshDiffuse);
    a_pMesh->m_vAmbient = Vec(a_nAt + kMeshAmbient);
    a_pMesh->m_vSpecular = Vec(a_nAt + kMeshSpecular);
    a_pMesh->m_fShininess = F32(a_nAt + kMeshShininess);
    a_pMesh->m_nShadow = I32(a_nAt + kMeshShadow);
    a_pMesh->m_nBeaming = I32(a_nAt + kMeshBeaming);
    a_pMesh->m_nRender = I32(a_nAt + kMeshRender);
    a_pMesh->m_nTransparencyHint = I32(a_nAt + kMeshTransparencyHint);
    a_pMesh->m_nReserved = I32(a_nAt + kMeshReserved);
    // Goes through all the name slots, not just those in use: an unused slot must also hold a
    // terminated text.
    for (uint32_t i = 0; i < MdlNodeTriMesh::kTextureSets; ++i) {
        if (!Text(a_nAt + kMeshTextureNames + i * MdlNodeTriMesh::kTextureNameSize, MdlNodeTriMesh::kTextureNameSize,
                  a_pMesh->m_aTextureNames[i], MdlNodeTriMesh::kTextureNameSize)) {
            return false;
        }
    }
    a_pMesh->m_nTileFade = I32(a_nAt + kMeshTileFade);
    a_pMesh->m_nPrimitiveKind = U8(a_nAt + kMeshPrimitiveKind);
    a_pMesh->m_nLightmapped = U8(a_nAt + kMeshLightmapped);
    a_pMesh->m_nRotateTexture = U8(a_nAt + kMeshRotateTexture);
    a_pMesh->m_fSurfaceArea = F32(a_nAt + kMeshSurfaceArea);
    a_pMesh->m_nFurther = I32(a_nAt + kMeshFurther);

    uint32_t l_nFaces;
    int32_t l_nFaceCount;
    if (!Array(a_nAt + kMeshFaces, kFaceSize, l_nFaces, l_nFaceCount)) {
        return false;
    }
    for (int32_t i = 0; i < l_nFaceCount; ++i) {
        const uint32_t l_nFace = l_nFaces + static_cast<uint32_t>(i) * kFaceSize;
        MaxFace l_face;
        l_face.m_vPlaneNormal = Vec(l_nFace);
        l_face.m_fPlaneDistance = F32(l_nFace + 12);
        l_face.m_nSurfaceId = I32(l_nFace + 16);
        for (uint32_t k = 0; k < 3; ++k) {
            // A face holds its three neighbours from byte 20 and its three corners from byte 26, 2
            // bytes each. For k = 1 that gives bytes 22 and 28.
            l_face.m_aAdjacentFaces[k] = I16(l_nFace + 20 + k * 2);
            l_face.m_aVertexIndices[k] = I16(l_nFace + 26 + k * 2);
            // Corners run from 0 to the vertex count less 1, so a mesh without vertices cannot
            // have faces.
            if (l_face.m_aVertexIndices[k] < 0 || static_cast<uint32_t>(l_face.m_aVertexIndices[k]) >= l_nVertices) {
                return Fail("face corner past the vertices", l_nFace);
            }
            // Unlike a corner, a neighbour may be -1. With 2 faces the accepted values are -1, 0
            // and 1.
            if (l_face.m_aAdjacentFaces[k] < -1 || l_face.m_aAdjacentFaces[k] >= l_nFaceCount) {
                return Fail("neighbour past the faces", l_nFace);
            }
        }
        if (a_pMesh->m_faces.Add(l_face) < 0) {
            return Fail("face list that cannot grow", l_nFace);
        }
    }

    // Index lengths first: the index arrays and buffers take their lengths from them.
    auto l_int = [this](uint32_t a_n) { return I32(a_n); };
    if (!ReadList(a_nAt + kMeshIndexCounts, 4, a_pMesh->m_indexArrayLengths, l_int)) {
        return false;
    }
    const int32_t l_nLengths = a_pMesh->m_indexArrayLengths.Num();
    // Both loops further down turn these lengths into byte sizes. A negative one would become a
    // huge unsigned number, and a 0 would be refused by MoveRaw if its buffer has an offset.
    for (int32_t i = 0; i < l_nLengths; ++i) {
        if (a_pMesh->m_indexArrayLengths[i] <= 0) {
            return Fail("index array length below 1", a_nAt + kMeshIndexCounts);
        }
    }
    uint32_t l_nArrays;
    int32_t l_nArrayCount;
    if (!Array(a_nAt + kMeshIndexArrays, 4, l_nArrays, l_nArrayCount)) {
        return false;
    }
    // Array i takes length i, so there may be fewer arrays than lengths but not more. The index
    // buffers below follow the same rule.
    if (l_nArrayCount > l_nLengths) {
        return Fail("more index arrays than lengths", a_nAt + kMeshIndexArrays);
    }
    for (int32_t i = 0; i < l_nArrayCount; ++i) {
        // The record's array holds offsets to the index arrays, so each index array needs its own
        // check against the block.
        const uint32_t l_nArray = U32(l_nArrays + static_cast<uint32_t>(i) * 4);
        const int32_t l_nLength = a_pMesh->m_indexArrayLengths[i];
        if (!Fits(l_nArray, static_cast<uint64_t>(l_nLength) * 4)) {
            return Fail("index array past the model block", l_nArrays);
        }
        uint32_t* l_pIndices = new uint32_t[static_cast<size_t>(l_nLength)];
        for (int32_t k = 0; k < l_nLength; ++k) {
            l_pIndices[k] = U32(l_nArray + static_cast<uint32_t>(k) * 4);
            if (l_pIndices[k] >= l_nVertices) {
                // The array belongs to this loop until the list has taken it, so both failures
                // before that must free it.
                delete[] l_pIndices;
                return Fail("index past the vertices", l_nArray);
            }
        }
        if (a_pMesh->m_indexArrays.Add(l_pIndices) < 0) {
            delete[] l_pIndices;
            return Fail("index array list that cannot grow", l_nArrays);
        }
    }
    auto l_unsigned = [this](uint32_t a_n) { return U32(a_n); };
    if (!ReadList(a_nAt + kMeshLeftoverIndices, 4, a_pMesh->m_leftoverIndices, l_unsigned)) {
        return false;
    }
    // Checked after the list is filled, since the element reader has no way to refuse a value. A
    // bad list is already part of the mesh and goes with it.
    for (int32_t i = 0; i < a_pMesh->m_leftoverIndices.Num(); ++i) {
        if (a_pMesh->m_leftoverIndices[i] >= l_nVertices) {
            return Fail("index past the vertices", a_nAt + kMeshLeftoverIndices);
        }
    }
    uint32_t l_nBuffers;
    int32_t l_nBufferCount;
    if (!Array(a_nAt + kMeshIndexBuffers, 4, l_nBuffers, l_nBufferCount)) {
        return false;
    }
    if (l_nBufferCount > l_nLengths) {
        return Fail("more index buffers than lengths", a_nAt + kMeshIndexBuffers);
    }
    for (int32_t i = 0; i < l_nBufferCount; ++i) {
        RequestHandle l_nHandle;
        // These are the 16-bit indices from the raw block, with the same lengths as the arrays
        // above. An absent buffer still adds kNoRequest, so entry i keeps belonging to length i. A
        // handle that the mesh's list cannot take needs no freeing here, because the model already
        // has it.
        if (!MoveRaw(U32(l_nBuffers + static_cast<uint32_t>(i) * 4),
                     static_cast<uint64_t>(a_pMesh->m_indexArrayLengths[i]) * kRawIndexSize, 1, kIndexRequestKind,
                     l_nHandle, l_nVertices) ||
            a_pMesh->m_indexBuffers.Add(l_nHandle) < 0) {
            return Fail("index buffer refused", l_nBuffers);
        }
    }
    a_pMesh->m_nLeftoverCount = I32(a_nAt + kMeshLeftoverCount);
    if (a_pMesh->m_nLeftoverCount < 0) {
        return Fail("negative count", a_nAt + kMeshLeftoverCount);
    }
    // With a count of 0 the offset must be the absent mark, because MoveRaw refuses an empty array
    // at any other offset.
    if (!MoveRaw(U32(a_nAt + kMeshLeftoverBuffer), static_cast<uint64_t>(a_pMesh->m_nLeftoverCount) * kRawIndexSize, 1,
                 kIndexRequestKind, a_pMesh->m_nLeftoverBuffer, l_nVertices)) {
        return false;
    }

    // Vertex arrays: a mesh without vertices has none, whatever its offsets say.
    if (l_nVertices == 0) {
        return true;
    }
    if (!MoveRaw(U32(a_nAt + kMeshPositions), l_nVertices * kRawVectorSize, 0, kVertexRequestKind,
                 a_pMesh->m_nVertexBuffer) ||
        !MoveRaw(U32(a_nAt + kMeshNormals), l_nVertices * kRawVectorSize, 0, kVertexRequestKind,
                 a_pMesh->m_nNormalBuffer) ||
        !MoveRaw(U32(a_nAt + kMeshColors), l_nVertices * kRawColorSize, 0, kVertexRequestKind,
                 a_pMesh->m_nColorBuffer)) {
        return false;
    }
    // Counts past the four sets make no sets at all, as a count of 0 does.
    if (a_pMesh->m_nTextureSetCount >= 1 && a_pMesh->m_nTextureSetCount <= MdlNodeTriMesh::kTextureSets) {
        // One offset of 4 bytes for each set: with a count of 2, the offsets at 0 and 4 fill
        // buffers 0 and 1, and the others keep their initial state.
        for (uint32_t i = 0; i < static_cast<uint32_t>(a_pMesh->m_nTextureSetCount); ++i) {
            if (!MoveRaw(U32(a_nAt + kMeshTextureCoords + i * 4), l_nVertices * kRawTexCoordSize, 0, kVertexRequestKind,
                         a_pMesh->m_aTextureBuffers[i])) {
                return false;
            }
        }
    }
    // Six offsets in a row fill a table of two rows of three. Number 4 goes to row 1, column 1;
    // number 5 goes to row 1, column 2 and is the one with the size of a colour per vertex.
    for (uint32_t i = 0; i < 6; ++i) {
        const uint32_t l_nStride = i < 5 ? kRawVectorSize : kRawColorSize;
        if (!MoveRaw(U32(a_nAt + kMeshFurtherBuffers + i * 4), l_nVertices * l_nStride, 0, kVertexRequestKind,
                     a_pMesh->m_aFurtherBuffers[i / 3][i % 3])) {
            return false;
        }
    }
    return true;
}

// Must follow ReadMesh, which sets the vertex count used for the size of the two raw arrays.
// Without vertices these arrays are skipped, but the lists in the model block are still read.
bool ImageReader::ReadSkin(uint32_t a_nAt, MdlNodeSkin* a_pSkin)
{
    const uint32_t l_nVertices = static_cast<uint32_t>(a_pSkin->m_nVertexCount);
    if (l_nVertices > 0 && (!MoveRaw(U32(a_nAt + kSkinWeightsRaw), l_nVertices * kRawWeightSize, 0, kIndexRequestKind,
                                     a_pSkin->m_aSkinBuffers[0]) ||
                            !MoveRaw(U32(a_nAt + kSkinBoneIndicesRaw), l_nVertices * kRawBoneIndexSize, 0,
                                     kIndexRequestKind, a_pSkin->m_aSkinBuffers[1]))) {
        return false;
    }
    // Carries a failed bone name out of the element reader, which cannot stop ReadList itself.
    // After the first failure no further name is read, so only one message is logged.
    bool l_bNames = true;
    auto l_weight = [this, &l_bNames](uint32_t a_n) {
        SkinVertexWeight l_weight;
        for (uint32_t k = 0; k < SkinVertexWeight::kBones; ++k) {
            l_bNames = l_bNames && Text(a_n + k * MdlNode::kNameSize, MdlNode::kNameSize, l_weight.m_aBoneNames[k],
                                        MdlNode::kNameSize);
            // The weights lie from byte 128 up to the next field at byte 144, which makes four of
            // 4 bytes each.
            l_weight.m_aWeights[k] = F32(a_n + 128 + k * 4);
        }
        l_weight.m_aBoneIndices[0] = I32(a_n + 144);
        l_weight.m_aBoneIndices[1] = I32(a_n + 148);
        l_weight.m_nPairs = I32(a_n + 152);
        return l_weight;
    };
    auto l_quaternion = [this](uint32_t a_n) {
        return Quaternion{F32(a_n), F32(a_n + 4), F32(a_n + 8), F32(a_n + 12)};
    };
    // The flag has to stand behind the call that sets it: && works from left to right, so placed
    // earlier it would still be true.
    return ReadList(a_nAt + kSkinVertexWeights, kVertexWeightSize, a_pSkin->m_weights, l_weight) && l_bNames &&
           ReadList(a_nAt + kSkinBoneOrientations, 16, a_pSkin->m_boneRefInvOrientations, l_quaternion) &&
           ReadList(a_nAt + kSkinBonePositions, 12, a_pSkin->m_boneRefInvPositions,
                    [this](uint32_t a_n) { return Vec(a_n); }) &&
           ReadList(a_nAt + kSkinBoneConstants, 4, a_pSkin->m_boneConstantIndices,
                    [this](uint32_t a_n) { return I32(a_n); });
}

// Stores the two sample counts that ReadAnimSamples needs later. It uses nothing from the mesh
// part, so it can run before ReadMesh.
bool ImageReader::ReadAnimMesh(uint32_t a_nAt, MdlNodeAnimMesh* a_pMesh)
{
    a_pMesh->m_fSamplePeriod = F32(a_nAt + kAnimMeshSamplePeriod);
    a_pMesh->m_aFurther[0] = I32(a_nAt + kAnimMeshFurther);
    a_pMesh->m_aFurther[1] = I32(a_nAt + kAnimMeshFurther + 4);
    auto l_vector = [this](uint32_t a_n) { return Vec(a_n); };
    return ReadList(a_nAt + kAnimMeshVerts, 12, a_pMesh->m_animVerts, l_vector) &&
           ReadList(a_nAt + kAnimMeshTVerts, 12, a_pMesh->m_animTVerts, l_vector) &&
           ReadList(a_nAt + kAnimMeshThird, 12, a_pMesh->m_animThird, l_vector);
}

// Needs the sample counts from ReadAnimMesh and the vertex count from ReadMesh, so it runs after
// both.
bool ImageReader::ReadAnimSamples(uint32_t a_nAt, MdlNodeAnimMesh* a_pMesh)
{
    // Index k picks the target here, the count in m_aFurther and the offset in the record, so all
    // three must keep the same order.
    Vector** const l_apArrays[2] = {&a_pMesh->m_pPreparedVerts, &a_pMesh->m_pPreparedTVerts};
    for (uint32_t k = 0; k < 2; ++k) {
        // Playback reads vertex x samples entries without checks: they must all be there.
        if (a_pMesh->m_aFurther[k] < 0) {
            return Fail("negative count", a_nAt + kAnimMeshFurther + k * 4);
        }
        // Worked out in 64 bits, since a 16-bit count times a 32-bit count can exceed 32 bits. 10
        // vertices with 3 samples make 30 entries, which need 360 bytes in the block.
        const uint64_t l_nEntries =
            static_cast<uint64_t>(a_pMesh->m_nVertexCount) * static_cast<uint64_t>(a_pMesh->m_aFurther[k]);
        // With no vertices or no samples, the target pointer is left as it was and the stored
        // offset is not looked at.
        if (l_nEntries == 0) {
            continue;
        }
        const uint32_t l_nArray = U32(a_nAt + kAnimMeshPreparedVerts + k * 4);
        if (!Fits(l_nArray, l_nEntries * 12)) {
            return Fail("sample array past the model block", a_nAt + kAnimMeshPreparedVerts + k * 4);
        }
        *l_apArrays[k] = new (std::nothrow) Vector[l_nEntries];
        // The count comes from the image and may be large, so running out of memory is handled as
        // a refused model and not as an exception.
        if (*l_apArrays[k] == nullptr) {
            return Fail("sample array that could not be had", l_nArray);
        }
        for (uint64_t i = 0; i < l_nEntries; ++i) {
            (*l_apArrays[k])[i] = Vec(l_nArray + static_cast<uint32_t>(i) * 12);
        }
    }
    return true;
}

// Reads only its own part of the record and needs nothing from the mesh, so ReadNode can call it
// before ReadMesh.
bool ImageReader::ReadDangly(uint32_t a_nAt, MdlNodeDanglyMesh* a_pMesh)
{
    a_pMesh->m_fDisplacement = F32(a_nAt + kDanglyDisplacement);
    a_pMesh->m_fTightness = F32(a_nAt + kDanglyTightness);
    a_pMesh->m_fPeriod = F32(a_nAt + kDanglyPeriod);
    return ReadList(a_nAt + kDanglyConstraints, 4, a_pMesh->m_constraints, [this](uint32_t a_n) { return F32(a_n); });
}

// Builds a box and, by recursion, the boxes below it. a_nFaces is the number of faces already read
// for the mesh. Until the root is returned the tree belongs to no node, so each failure must free
// what it has built.
AABBTreeNode* ImageReader::ReadBox(uint32_t a_nAt, int32_t a_nFaces, int a_nDepth)
{
    if (a_nDepth > kMaxBoxDepth) {
        Fail("box tree deeper than allowed", a_nAt);
        return nullptr;
    }
    // insert gives false for an offset that is already in the set. Besides double ownership this
    // also stops a box that leads back to itself. The order matters: only offsets that fit are
    // entered.
    if (a_nAt == 0 || !Fits(a_nAt, kBoxSize) || !m_used.insert(a_nAt).second) {
        Fail("box past the model block or used twice", a_nAt);
        return nullptr;
    }
    AABBTreeNode* l_pBox = new AABBTreeNode;
    l_pBox->m_vMin = Vec(a_nAt);
    l_pBox->m_vMax = Vec(a_nAt + 12);
    l_pBox->m_nFace = I32(a_nAt + kBoxFace);
    l_pBox->m_nFurther = I32(a_nAt + kBoxFurther);
    // A face of -1 is accepted; with 10 faces the values run from -1 to 9.
    if (l_pBox->m_nFace < -1 || l_pBox->m_nFace >= a_nFaces) {
        Fail("box face past the faces", a_nAt);
        AABBTreeNode::FreeTree(l_pBox);
        return nullptr;
    }
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t l_nChild = U32(a_nAt + kBoxChildren + k * 4);
        // Offset 0 means no child on this side.
        if (l_nChild != 0) {
            l_pBox->m_apChildren[k] = ReadBox(l_nChild, a_nFaces, a_nDepth + 1);
            if (l_pBox->m_apChildren[k] == nullptr) {
                // The failed child has already freed its own part, so this frees the box and a
                // first child that was linked before.
                AABBTreeNode::FreeTree(l_pBox);
                return nullptr;
            }
        }
    }
    return l_pBox;
}

// Makes one node and everything below it. The order is: check the record, make the node, link it,
// then read controllers, children and the part of its kind. A null result does not mean that
// nothing was made: a linked node stays in the tree, and Read deletes it with the model.
MdlNode* ImageReader::ReadNode(uint32_t a_nOffset, MaxTree* a_pTree, uint32_t a_nTreeOffset, MdlNode* a_pParent,
                               uint32_t a_nParentOffset, int a_nDepth)
{
    if (a_nDepth >= MdlNode::kMaxDepth) {
        Fail("node tree deeper than allowed", a_nOffset);
        return nullptr;
    }
    // Only the part common to all nodes is checked here, because the kind that decides the full
    // size is itself in that part. The full size follows below, once the kind is known.
    if (a_nOffset == 0 || !Fits(a_nOffset, kNodeRecordSize) || !m_used.insert(a_nOffset).second) {
        Fail("node past the model block or used twice", a_nOffset);
        return nullptr;
    }
    const int32_t l_nFlags = I32(a_nOffset + kNodeFlags);
    const uint32_t l_nSize = NodeRecordSize(l_nFlags);
    if (l_nSize == 0) {
        Fail("unknown node kind", a_nOffset + kNodeFlags);
        return nullptr;
    }
    if (!Fits(a_nOffset, l_nSize)) {
        Fail("node record past the model block", a_nOffset);
        return nullptr;
    }
    // The record repeats the offsets of its tree and its parent, and both must match the way by
    // which it was reached. In the model's own tree the tree offset is 0, so a child of the node
    // at 500 must hold 0 and 500. A root holds 0 as its parent.
    if (U32(a_nOffset + kNodeTree) != a_nTreeOffset || U32(a_nOffset + kNodeParent) != a_nParentOffset) {
        Fail("node whose tree or parent is not the one holding it", a_nOffset);
        return nullptr;
    }
    char l_aName[MdlNode::kNameSize];
    if (!Text(a_nOffset + kNodeName, MdlNode::kNameSize, l_aName, MdlNode::kNameSize)) {
        return nullptr;
    }
    MdlNode* l_pNode = NewMdlNodeOfKind(l_nFlags, l_aName);
    if (l_pNode == nullptr) {
        Fail("node that could not be made", a_nOffset);
        return nullptr;
    }
    // Linked in at once, so that a failure below frees it with the tree.
    if (a_pParent == nullptr) {
        a_pTree->m_pRoot = l_pNode;
        l_pNode->m_pTree = a_pTree;
    }
    else if (!a_pParent->AddChild(l_pNode)) {
        // This node is in no tree yet, so it is the one case here where it must be deleted on the
        // spot.
        MdlNode::Delete(l_pNode);
        Fail("child list that cannot grow", a_nOffset);
        return nullptr;
    }
    l_pNode->m_nInheritColor = I32(a_nOffset + kNodeInheritColor);
    l_pNode->m_nNodeNumber = I32(a_nOffset + kNodeNumber);

    uint32_t l_nControllers;
    int32_t l_nControllerCount;
    auto l_float = [this](uint32_t a_n) { return F32(a_n); };
    // The data must be read before the controllers, because each controller is checked against its
    // length.
    if (!ReadList(a_nOffset + kNodeControllerData, 4, l_pNode->m_controllerData, l_float) ||
        !Array(a_nOffset + kNodeControllers, kControllerSize, l_nControllers, l_nControllerCount)) {
        return nullptr;
    }
    const int32_t l_nData = l_pNode->m_controllerData.Num();
    if (l_nData > MdlNode::kMaxControllerData) {
        Fail("controller data past the 16-bit indices", a_nOffset + kNodeControllerData);
        return nullptr;
    }
    for (int32_t i = 0; i < l_nControllerCount; ++i) {
        const uint32_t l_nAt = l_nControllers + static_cast<uint32_t>(i) * kControllerSize;
        NewController l_controller;
        l_controller.m_nType = I32(l_nAt);
        l_controller.m_nRows = I16(l_nAt + 4);
        l_controller.m_nTimeIndex = I16(l_nAt + 6);
        l_controller.m_nDataIndex = I16(l_nAt + 8);
        l_controller.m_nColumns = U8(l_nAt + 10);
        l_controller.m_nSpare = U8(l_nAt + 11);
        // Applying a controller reads its rows without checks: they must lie in the data. A Bezier row
        // (mark 0x10) holds three groups of the column count in the low four bits.
        const int32_t l_nPerRow = (l_controller.m_nColumns & 0x10) != 0 ? (l_controller.m_nColumns & 0x0F) * 3
                                                                         : l_controller.m_nColumns;
        // An example: column byte 0x13 has the mark and 3 columns, so a row takes 9 floats. With 2
        // rows from data index 4 it needs 4 + 18 = 22 floats in the data, and its 2 times must fit
        // from the time index on. The largest 16-bit and 8-bit values cannot overflow the 32-bit
        // sums.
        if (l_controller.m_nRows < 1 || l_nPerRow < 1 || l_controller.m_nTimeIndex < 0 ||
            l_controller.m_nDataIndex < 0 || l_controller.m_nTimeIndex + l_controller.m_nRows > l_nData ||
            l_controller.m_nDataIndex + l_controller.m_nRows * l_nPerRow > l_nData) {
            Fail("controller past its data", l_nAt);
            return nullptr;
        }
        if (l_pNode->m_controllers.Add(l_controller) < 0) {
            Fail("controller list that cannot grow", l_nAt);
            return nullptr;
        }
    }

    uint32_t l_nChildren;
    int32_t l_nChildCount;
    if (!Array(a_nOffset + kNodeChildren, 4, l_nChildren, l_nChildCount)) {
        return nullptr;
    }
    for (int32_t i = 0; i < l_nChildCount; ++i) {
        // The result is only tested and not stored, as the child has already linked itself to
        // l_pNode. This node's offset is passed on as the parent the child must name.
        if (ReadNode(U32(l_nChildren + static_cast<uint32_t>(i) * 4), a_pTree, a_nTreeOffset, l_pNode, a_nOffset,
                     a_nDepth + 1) == nullptr) {
            return nullptr;
        }
    }

    bool l_bRead = true;
    // Compares the whole value and no single bits; NodeRecordSize has already refused the values
    // that it does not list.
    switch (l_nFlags) {
        case kMdlNodeLight: l_bRead = ReadLight(a_nOffset, l_pNode->AsLight()); break;
        case kMdlNodeEmitter: l_bRead = ReadEmitter(a_nOffset, l_pNode->AsEmitter()); break;
        case kMdlNodeReference: {
            MdlNodeReference* l_pReference = l_pNode->AsReference();
            l_pReference->m_nReattachable = I32(a_nOffset + kReferenceReattachable);
            l_bRead = Text(a_nOffset + kReferenceModel, MdlNodeReference::kRefModelSize, l_pReference->m_aRefModel,
                           MdlNodeReference::kRefModelSize);
            break;
        }
        case kMdlNodeTriMesh: l_bRead = ReadMesh(a_nOffset, l_pNode->AsTriMesh()); break;
        case kMdlNodeSkin:
            // The order is needed: ReadSkin takes the vertex count that ReadMesh stores.
            l_bRead = ReadMesh(a_nOffset, l_pNode->AsTriMesh()) && ReadSkin(a_nOffset, l_pNode->AsSkin());
            break;
        case kMdlNodeAnimMesh:
            // The sample arrays come last because their size is the vertex count times the sample
            // counts, and each of the two readers before supplies one factor.
            l_bRead = ReadAnimMesh(a_nOffset, l_pNode->AsAnimMesh()) && ReadMesh(a_nOffset, l_pNode->AsTriMesh()) &&
                      ReadAnimSamples(a_nOffset, l_pNode->AsAnimMesh());
            break;
        case kMdlNodeDanglyMesh:
            l_bRead = ReadDangly(a_nOffset, l_pNode->AsDanglyMesh()) && ReadMesh(a_nOffset, l_pNode->AsTriMesh());
            break;
        case kMdlNodeAABB: {
            MdlNodeAABB* l_pAABB = l_pNode->AsAABB();
            l_bRead = ReadMesh(a_nOffset, l_pAABB);
            const uint32_t l_nRoot = U32(a_nOffset + kAABBRoot);
            if (l_bRead && l_nRoot != 0) {
                // Comes after ReadMesh, so that the faces the boxes refer to can be counted. A
                // root offset of 0 leaves the mesh without a box tree, which is not an error.
                l_pAABB->m_pBoxTree = ReadBox(l_nRoot, l_pAABB->m_faces.Num(), 0);
                l_bRead = l_pAABB->m_pBoxTree != nullptr;
            }
            break;
        }
        // Plain, camera and trigger nodes have nothing beyond the common record.
        default: break;
    }
    return l_bRead ? l_pNode : nullptr;
}

// Reads one animation with its events and its own node tree. The set of used offsets is shared
// with the model's tree, so a node record can belong to one animation or to the model but not to
// both.
bool ImageReader::ReadAnimation(uint32_t a_nOffset)
{
    if (a_nOffset == 0 || !Fits(a_nOffset, kAnimRecordSize) || !m_used.insert(a_nOffset).second) {
        return Fail("animation past the model block or used twice", a_nOffset);
    }
    // The top bit is left out of the comparison, so 0x85 counts as type 5.
    if ((U8(a_nOffset + kTreeType) & 0x7F) != MaxTree::kTypeAnimation) {
        return Fail("animation record of another tree type", a_nOffset + kTreeType);
    }
    char l_aName[MaxTree::kNameSize];
    if (!Text(a_nOffset + kAnimName, MaxTree::kNameSize, l_aName, MaxTree::kNameSize)) {
        return false;
    }
    Animation* l_pAnimation = new Animation(l_aName);
    if (m_pModel->m_animations.Add(l_pAnimation) < 0) {
        // Not in the model's list, so it must be deleted here. After the Add the model owns it,
        // and the failures below simply return.
        MaxTree::Delete(l_pAnimation);
        return Fail("animation list that cannot grow", a_nOffset);
    }
    l_pAnimation->m_nNodeCounter = I32(a_nOffset + kTreeNodeCounter);
    l_pAnimation->m_fLength = F32(a_nOffset + kAnimLength);
    l_pAnimation->m_fTransitionTime = F32(a_nOffset + kAnimTransitionTime);
    if (!Text(a_nOffset + kAnimRootName, MaxTree::kNameSize, l_pAnimation->m_aAnimRoot, MaxTree::kNameSize)) {
        return false;
    }
    bool l_bNames = true;
    auto l_event = [this, &l_bNames](uint32_t a_n) {
        LumKey l_key;
        l_key.m_fTime = F32(a_n);
        // An event is a time of 4 bytes followed by its name. The flag works as in ReadSkin: the
        // list is read to its end and refused afterwards.
        l_bNames = l_bNames && Text(a_n + 4, MdlNode::kNameSize, l_key.m_aName, MdlNode::kNameSize);
        return l_key;
    };
    if (!ReadList(a_nOffset + kAnimEvents, kEventSize, l_pAnimation->m_events, l_event) || !l_bNames) {
        return false;
    }
    const uint32_t l_nRoot = U32(a_nOffset + kTreeRoot);
    // The animation's own offset is the tree offset that its nodes must name. An animation with
    // root offset 0 has no nodes and is accepted.
    return l_nRoot == 0 || ReadNode(l_nRoot, l_pAnimation, a_nOffset, nullptr, 0, 0) != nullptr;
}

// Checks the model record, makes the Model, then reads the supermodel, the plain fields, the
// animations and the node tree in this order. Until the Model is made a failure can simply return;
// after that each failure must pass through the delete at the end. On success the new Model goes
// to the caller.
Model* ImageReader::Read(uintptr_t a_nSource, SuperModelFinder a_pFindSuper)
{
    // The model record lies at offset 0, so this one check covers all the fixed fields read below.
    if (!Fits(0, kModelRecordSize)) {
        Fail("model block smaller than the model record", 0);
        return nullptr;
    }
    if (!Text(kModelName, MaxTree::kNameSize, m_aModelName, MaxTree::kNameSize)) {
        return nullptr;
    }
    if ((U8(kTreeType) & 0x7F) != MaxTree::kTypeModel) {
        Fail("tree that is not a model", kTreeType);
        return nullptr;
    }
    char l_aSuperName[MaxTree::kNameSize];
    if (!Text(kModelSuperModelName, MaxTree::kNameSize, l_aSuperName, MaxTree::kNameSize)) {
        return nullptr;
    }
    // A supermodel is a resource name: nothing that could reach another folder or drive.
    if (l_aSuperName[0] != '\0' && !qdv::path::IsPlainFileName(l_aSuperName)) {
        Fail("supermodel name that is not a plain name", kModelSuperModelName);
        return nullptr;
    }
    // Offset 0 is taken by the model record, so no other record can claim it.
    m_used.insert(0);
    m_pModel = new Model(m_aModelName);
    m_pModel->m_nType |= MaxTree::kTypeCompiled;
    m_pModel->m_nReserved = a_nSource;
    std::memcpy(m_pModel->m_aSuperModelName, l_aSuperName, sizeof(l_aSuperName));
    bool l_bRead = true;
    // An empty name and the word NULL in upper or lower case both mean that there is no
    // supermodel.
    if (l_aSuperName[0] != '\0' && strcasecmp(l_aSuperName, "NULL") != 0) {
        // A finder given by the caller replaces the search among registered models; the two are
        // not combined.
        Model* l_pSuper = a_pFindSuper != nullptr ? a_pFindSuper(l_aSuperName) : FindRegisteredModel(l_aSuperName);
        if (l_pSuper == nullptr) {
            // A missing supermodel is only logged, and the model is still read without it. A
            // supermodel that is found but cannot be set makes the whole read fail.
            TavResLog("Compiled model %s: supermodel %s not found", m_aModelName, l_aSuperName);
        }
        else if (!m_pModel->SetSuperModel(l_pSuper)) {
            l_bRead = Fail("supermodel chain refused", kModelSuperModelName);
        }
    }
    if (l_bRead) {
        m_pModel->m_nNodeCounter = I32(kTreeNodeCounter);
        m_pModel->m_nRendererFlagA = U8(kModelRendererFlagA);
        m_pModel->m_nRendererFlagB = U8(kModelRendererFlagB);
        m_pModel->m_nClassification = U8(kModelClassification);
        m_pModel->m_nFog = U8(kModelFog);
        m_pModel->m_vBoundsMin = Vec(kModelBoundsMin);
        m_pModel->m_vBoundsMax = Vec(kModelBoundsMax);
        m_pModel->m_fRadius = F32(kModelRadius);
        m_pModel->m_fAnimationScale = F32(kModelAnimationScale);
        uint32_t l_nAnimations;
        int32_t l_nCount;
        l_bRead = Array(kModelAnimations, 4, l_nAnimations, l_nCount);
        // The flag is part of the loop condition, so the first bad animation ends the loop and the
        // ones after it are not touched.
        for (int32_t i = 0; l_bRead && i < l_nCount; ++i) {
            l_bRead = ReadAnimation(U32(l_nAnimations + static_cast<uint32_t>(i) * 4));
        }
    }
    // After a failure the root counts as 0, so the node tree is skipped and control goes straight
    // to the delete. A good image may also have root 0 and gives a model without nodes.
    const uint32_t l_nRoot = l_bRead ? U32(kTreeRoot) : 0;
    if (l_nRoot != 0) {
        l_bRead = ReadNode(l_nRoot, m_pModel, 0, nullptr, 0, 0) != nullptr;
    }
    if (!l_bRead) {
        MaxTree::Delete(m_pModel);
        return nullptr;
    }
    return m_pModel;
}

}  // namespace compiledmodel_cpp

// Gives the full record size for a node kind, or 0 for a value it does not know, which ReadNode
// takes as a refusal. A new kind needs an entry both here and, if it has data of its own, in the
// switch of ReadNode.
uint32_t compiledmodel::NodeRecordSize(int32_t a_nKind)
{
    switch (a_nKind) {
        case kMdlNodePlain:
        case kMdlNodeCamera:
        case kMdlNodeTrigger: return kNodeRecordSize;
        case kMdlNodeLight: return kLightRecordSize;
        case kMdlNodeEmitter: return kEmitterRecordSize;
        case kMdlNodeReference: return kReferenceRecordSize;
        case kMdlNodeTriMesh: return kMeshRecordSize;
        case kMdlNodeSkin: return kSkinRecordSize;
        case kMdlNodeAnimMesh: return kAnimMeshRecordSize;
        case kMdlNodeDanglyMesh: return kDanglyRecordSize;
        case kMdlNodeAABB: return kAABBRecordSize;
        default: return 0;
    }
}

// Looks only at the first byte, which is 0 in a compiled image, while readable text does not start
// with a zero byte. A true result says nothing yet about the size or the content;
// ReadCompiledModel checks those.
bool IsCompiledModelImage(const uint8_t* a_pData, size_t a_nSize)
{
    return a_pData != nullptr && a_nSize >= 1 && a_pData[0] == 0;
}

// Returns a new Model, or null after logging the reason. The data is needed only during the call.
// a_nSource is stored in the model and not used otherwise here.
Model* ReadCompiledModel(const uint8_t* a_pData, size_t a_nSize, uintptr_t a_nSource, SuperModelFinder a_pFindSuper)
{
    if (a_pData == nullptr || a_nSize < kHeaderSize || a_pData[0] != 0) {
        TavResLog("Compiled model: %zu bytes without a compiled model header, refused",
                  a_pData != nullptr ? a_nSize : 0);
        return nullptr;
    }
    const uint32_t l_nSizeA = compiledmodel_cpp::GetU32(a_pData + 4);
    const uint32_t l_nSizeB = compiledmodel_cpp::GetU32(a_pData + 8);
    // Cannot wrap, as a size below the header was refused above.
    const uint64_t l_nAvailable = a_nSize - kHeaderSize;
    // The first block is compared on its own so that the subtraction for the second cannot wrap.
    // With 1000 bytes available, blocks of 600 and 500 are refused because 500 is more than the
    // 400 left. Extra bytes after both blocks are accepted and ignored.
    if (l_nSizeA > l_nAvailable || l_nSizeB > l_nAvailable - l_nSizeA) {
        TavResLog("Compiled model: blocks of %u and %u bytes past the %zu bytes read, refused", l_nSizeA, l_nSizeB,
                  a_nSize);
        return nullptr;
    }
    // The raw block begins directly after the model block, so its place follows from the first
    // size alone.
    compiledmodel_cpp::ImageReader l_reader(a_pData + kHeaderSize, l_nSizeA, a_pData + kHeaderSize + l_nSizeA,
                                            l_nSizeB);
    return l_reader.Read(a_nSource, a_pFindSuper);
}
