/*
 * Turns a model tree into one string of bytes: a header, a model block and a raw block. Control
 * enters at WriteCompiledModel, which hands the tree to a fresh ImageWriter; Write lays down the
 * model record and descends through WriteNode, which calls itself for children and WriteMesh or
 * WriteBox for mesh and box data. These methods share two growing strings, m_a for the model block
 * and m_b for the raw block. Space in the model block is reserved as zeros and filled in
 * afterwards by offset, so a field that is not written reads as 0.
 */
#include <cstring>
#include <string>

#include "lumarin/compiledmodel.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/requestpool.h"
#include "testsupport/modelbin.h"

using namespace compiledmodel;

namespace modelbinwriter_cpp {

// Offsets tie the image together, not pointers: growing m_a can move its storage, so the methods
// pass uint32_t positions and index the string afresh. One object serves one Write, because
// neither string is cleared.
class ImageWriter {
public:
    std::string Write(Model* a_pModel);

private:
    // Rounds the current end up to a multiple of 4, grows the block by a_nSize zero bytes and
    // returns where they start. With 10 bytes in use, a request for 8 starts at 12 and leaves a
    // size of 20; bytes 10 and 11 stay zero as padding. A pointer or reference into m_a must not
    // be held across a call.
    uint32_t Alloc(uint32_t a_nSize)
    {
        const uint32_t l_nOffset = static_cast<uint32_t>((m_a.size() + 3) & ~size_t(3));
        m_a.resize(l_nOffset + a_nSize, '\0');
        return l_nOffset;
    }
    // Shifts the value out low byte first, so the model block does not depend on the byte order of
    // the machine: 300 (0x12C) is stored as 2C 01 00 00. The four bytes must already have been
    // reserved by Alloc.
    void U32(uint32_t a_nAt, uint32_t a_nValue)
    {
        for (int i = 0; i < 4; ++i) {
            m_a[a_nAt + i] = static_cast<char>(a_nValue >> (8 * i));
        }
    }
    // Negative values keep their two's complement bytes, low byte first: -2 is stored as FE FF.
    void I16(uint32_t a_nAt, int16_t a_nValue)
    {
        m_a[a_nAt] = static_cast<char>(a_nValue & 0xFF);
        m_a[a_nAt + 1] = static_cast<char>((a_nValue >> 8) & 0xFF);
    }
    // Sends the bit pattern through U32, so the value is kept exactly, negative zero included.
    // 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
    void F32(uint32_t a_nAt, float a_f)
    {
        uint32_t l_nBits;
        std::memcpy(&l_nBits, &a_f, sizeof(l_nBits));
        U32(a_nAt, l_nBits);
    }
    void Vec(uint32_t a_nAt, const Vector& a_v)
    {
        F32(a_nAt, a_v.x);
        F32(a_nAt + 4, a_v.y);
        F32(a_nAt + 8, a_v.z);
    }
    // a_nField must be at least 1, since 0 - 1 wraps to the largest uint32_t. In a field of 4, the
    // text abcd is cut to abc and a zero. The source is read no further than the field allows, so
    // it may lack a terminator.
    void Text(uint32_t a_nAt, const char* a_pText, uint32_t a_nField)
    {
        // The field stays zero-filled past the text; one byte is kept for the terminator.
        const size_t l_nLength = strnlen(a_pText, a_nField - 1);
        std::memcpy(&m_a[a_nAt], a_pText, l_nLength);
    }
    // Writes an array of a_nCount elements through a_write and its offset and count at a_nAt.
    template <class F>
    void Array(uint32_t a_nAt, int32_t a_nCount, uint32_t a_nElement, F a_write)
    {
        // An empty array reserves nothing and leaves both its offset and its count at 0.
        if (a_nCount <= 0) {
            return;
        }
        // The whole element table is reserved before the first a_write, so anything a_write
        // reserves itself lands behind the table and the elements stay contiguous. Three 4-byte
        // elements at offset 100 sit at 100, 104 and 108, and a nested block starts at 112 or
        // later.
        const uint32_t l_nOffset = Alloc(static_cast<uint32_t>(a_nCount) * a_nElement);
        for (int32_t i = 0; i < a_nCount; ++i) {
            a_write(l_nOffset + static_cast<uint32_t>(i) * a_nElement, i);
        }
        U32(a_nAt, l_nOffset);
        U32(a_nAt + 4, static_cast<uint32_t>(a_nCount));
    }
    // Copies a request's first a_nBytes into the raw block; -1 for none.
    uint32_t Raw(RequestHandle a_nHandle, uint32_t a_nBytes)
    {
        // A mesh without vertices gets -1 for its vertex buffers even where a handle is set. 0
        // could not serve as the mark, because it is the offset of the first raw entry.
        if (a_nHandle == kNoRequest || a_nBytes == 0) {
            return 0xFFFFFFFFu;
        }
        // Counted from the start of m_b, not of the model block. Entries follow each other without
        // padding, so the offset is simply the size so far.
        const uint32_t l_nOffset = static_cast<uint32_t>(m_b.size());
        const char* l_pData = static_cast<const char*>(RequestPool().GetData(a_nHandle));
        const int32_t l_nSize = RequestPool().GetSize(a_nHandle);
        // Starting from zeros gives the entry exactly a_nBytes whatever the pool holds: if 48
        // bytes are wanted from a request of 40, 40 are copied and 8 stay zero. Null data gives an
        // entry of zeros that still takes its place. Bytes go in as they lie in memory, without
        // the reordering U32 does.
        std::string l_bytes(a_nBytes, '\0');
        if (l_pData != nullptr && l_nSize > 0) {
            std::memcpy(l_bytes.data(), l_pData, l_nSize < static_cast<int32_t>(a_nBytes) ? l_nSize : a_nBytes);
        }
        m_b += l_bytes;
        return l_nOffset;
    }

    uint32_t WriteNode(MdlNode* a_pNode, uint32_t a_nTree, uint32_t a_nParent);
    void WriteMesh(uint32_t a_nAt, MdlNodeTriMesh* a_pMesh);
    uint32_t WriteBox(const AABBTreeNode* a_pBox);

    // The model block. Offset 0 belongs to the model record, so a 0 in a child, box or root field
    // can stand for nothing there.
    std::string m_a;
    std::string m_b;
    // Set by WriteMesh and not reset, so one unprepared mesh anywhere in the model or its
    // animations empties the whole answer.
    bool m_bUnprepared = false;
};

// Fills the mesh part of a node record that WriteNode has already reserved at a_nAt, and reserves
// only the arrays hanging off it. The order of the Raw calls fixes the raw layout: index buffers,
// leftover indices, positions, normals, colours, texture coordinates, further buffers. Reordering
// them shifts the stored offsets and changes the image.
void ImageWriter::WriteMesh(uint32_t a_nAt, MdlNodeTriMesh* a_pMesh)
{
    m_bUnprepared = m_bUnprepared || a_pMesh->m_pPostProcess != nullptr;
    Vec(a_nAt + kMeshBoundsMin, a_pMesh->m_vBoundsMin);
    Vec(a_nAt + kMeshBoundsMax, a_pMesh->m_vBoundsMax);
    F32(a_nAt + kMeshRadius, a_pMesh->m_fRadius);
    Vec(a_nAt + kMeshCenter, a_pMesh->m_vCenter);
    Vec(a_nAt + kMeshDiffuse, a_pMesh->m_vDiffuse);
    Vec(a_nAt + kMeshAmbient, a_pMesh->m_vAmbient);
    Vec(a_nAt + kMeshSpecular, a_pMesh->m_vSpecular);
    F32(a_nAt + kMeshShininess, a_pMesh->m_fShininess);
    U32(a_nAt + kMeshShadow, static_cast<uint32_t>(a_pMesh->m_nShadow));
    U32(a_nAt + kMeshBeaming, static_cast<uint32_t>(a_pMesh->m_nBeaming));
    U32(a_nAt + kMeshRender, static_cast<uint32_t>(a_pMesh->m_nRender));
    U32(a_nAt + kMeshTransparencyHint, static_cast<uint32_t>(a_pMesh->m_nTransparencyHint));
    U32(a_nAt + kMeshReserved, static_cast<uint32_t>(a_pMesh->m_nReserved));
    for (uint32_t i = 0; i < MdlNodeTriMesh::kTextureSets; ++i) {
        Text(a_nAt + kMeshTextureNames + i * MdlNodeTriMesh::kTextureNameSize, a_pMesh->m_aTextureNames[i],
             MdlNodeTriMesh::kTextureNameSize);
    }
    U32(a_nAt + kMeshTileFade, static_cast<uint32_t>(a_pMesh->m_nTileFade));
    m_a[a_nAt + kMeshPrimitiveKind] = static_cast<char>(a_pMesh->m_nPrimitiveKind);
    m_a[a_nAt + kMeshLightmapped] = static_cast<char>(a_pMesh->m_nLightmapped);
    m_a[a_nAt + kMeshRotateTexture] = static_cast<char>(a_pMesh->m_nRotateTexture);
    F32(a_nAt + kMeshSurfaceArea, a_pMesh->m_fSurfaceArea);
    U32(a_nAt + kMeshFurther, static_cast<uint32_t>(a_pMesh->m_nFurther));
    // Each face takes the normal at 0, the distance at 12, the surface id at 16, three adjacent
    // faces at 20, 22 and 24, and three vertex indices at 26, 28 and 30, so the last field ends at
    // byte 32.
    Array(a_nAt + kMeshFaces, a_pMesh->m_faces.Num(), kFaceSize, [&](uint32_t a_n, int32_t i) {
        const MaxFace& r_face = a_pMesh->m_faces[i];
        Vec(a_n, r_face.m_vPlaneNormal);
        F32(a_n + 12, r_face.m_fPlaneDistance);
        U32(a_n + 16, static_cast<uint32_t>(r_face.m_nSurfaceId));
        for (uint32_t k = 0; k < 3; ++k) {
            I16(a_n + 20 + k * 2, r_face.m_aAdjacentFaces[k]);
            I16(a_n + 26 + k * 2, r_face.m_aVertexIndices[k]);
        }
    });
    Array(a_nAt + kMeshIndexCounts, a_pMesh->m_indexArrayLengths.Num(), 4,
          [&](uint32_t a_n, int32_t i) { U32(a_n, static_cast<uint32_t>(a_pMesh->m_indexArrayLengths[i])); });
    // Two levels: a table of offsets, then one index list per entry, reserved while the table is
    // being filled. The lengths come from m_indexArrayLengths, which therefore needs an entry for
    // each index array.
    Array(a_nAt + kMeshIndexArrays, a_pMesh->m_indexArrays.Num(), 4, [&](uint32_t a_n, int32_t i) {
        const int32_t l_nLength = a_pMesh->m_indexArrayLengths[i];
        const uint32_t l_nArray = Alloc(static_cast<uint32_t>(l_nLength) * 4);
        for (int32_t k = 0; k < l_nLength; ++k) {
            U32(l_nArray + static_cast<uint32_t>(k) * 4, a_pMesh->m_indexArrays[i][k]);
        }
        U32(a_n, l_nArray);
    });
    Array(a_nAt + kMeshLeftoverIndices, a_pMesh->m_leftoverIndices.Num(), 4,
          [&](uint32_t a_n, int32_t i) { U32(a_n, a_pMesh->m_leftoverIndices[i]); });
    // The index buffers share m_indexArrayLengths with the lists above, but are measured in
    // kRawIndexSize and go to the raw block, so the table holds raw offsets or -1.
    Array(a_nAt + kMeshIndexBuffers, a_pMesh->m_indexBuffers.Num(), 4, [&](uint32_t a_n, int32_t i) {
        const uint32_t l_nLength = static_cast<uint32_t>(a_pMesh->m_indexArrayLengths[i]);
        U32(a_n, Raw(a_pMesh->m_indexBuffers[i], l_nLength * kRawIndexSize));
    });
    U32(a_nAt + kMeshLeftoverBuffer,
        Raw(a_pMesh->m_nLeftoverBuffer, static_cast<uint32_t>(a_pMesh->m_nLeftoverCount) * kRawIndexSize));
    U32(a_nAt + kMeshLeftoverCount, static_cast<uint32_t>(a_pMesh->m_nLeftoverCount));
    I16(a_nAt + kMeshVertexCount, a_pMesh->m_nVertexCount);
    I16(a_nAt + kMeshTextureSetCount, a_pMesh->m_nTextureSetCount);
    // A negative vertex count is written to the record as it stands but counts as 0 here;
    // otherwise the cast would turn it into a huge byte count.
    const uint32_t l_nVertices = static_cast<uint32_t>(a_pMesh->m_nVertexCount > 0 ? a_pMesh->m_nVertexCount : 0);
    U32(a_nAt + kMeshPositions, Raw(a_pMesh->m_nVertexBuffer, l_nVertices * kRawVectorSize));
    U32(a_nAt + kMeshNormals, Raw(a_pMesh->m_nNormalBuffer, l_nVertices * kRawVectorSize));
    U32(a_nAt + kMeshColors, Raw(a_pMesh->m_nColorBuffer, l_nVertices * kRawColorSize));
    for (uint32_t i = 0; i < MdlNodeTriMesh::kTextureSets; ++i) {
        // A count above kTextureSets marks all sets as unused instead of being clamped. With a
        // count of 1, set 0 goes through Raw and the others get -1 even if they have a handle.
        const bool l_bUsed = a_pMesh->m_nTextureSetCount <= MdlNodeTriMesh::kTextureSets &&
                             i < static_cast<uint32_t>(a_pMesh->m_nTextureSetCount);
        U32(a_nAt + kMeshTextureCoords + i * 4,
            l_bUsed ? Raw(a_pMesh->m_aTextureBuffers[i], l_nVertices * kRawTexCoordSize) : 0xFFFFFFFFu);
    }
    // Walks the two rows of three buffers as one list: i = 4 is row 1, column 1. The first five
    // hold vectors; the last, row 1 column 2, has the colour size per vertex.
    for (uint32_t i = 0; i < 6; ++i) {
        U32(a_nAt + kMeshFurtherBuffers + i * 4,
            Raw(a_pMesh->m_aFurtherBuffers[i / 3][i % 3], l_nVertices * (i < 5 ? kRawVectorSize : kRawColorSize)));
    }
}

// Writes a box and everything below it, depth first: its own record, the whole subtree of child 0,
// then that of child 1. A missing child leaves its offset at 0. a_pBox must not be null, which is
// why both callers test before the call.
uint32_t ImageWriter::WriteBox(const AABBTreeNode* a_pBox)
{
    const uint32_t l_nAt = Alloc(kBoxSize);
    Vec(l_nAt, a_pBox->m_vMin);
    Vec(l_nAt + 12, a_pBox->m_vMax);
    U32(l_nAt + kBoxFace, static_cast<uint32_t>(a_pBox->m_nFace));
    U32(l_nAt + kBoxFurther, static_cast<uint32_t>(a_pBox->m_nFurther));
    for (uint32_t k = 0; k < 2; ++k) {
        if (a_pBox->m_apChildren[k] != nullptr) {
            const uint32_t l_nChild = WriteBox(a_pBox->m_apChildren[k]);
            U32(l_nAt + kBoxChildren + k * 4, l_nChild);
        }
    }
    return l_nAt;
}

// Writes a node with its subtree and returns the offset of its record, which the caller stores in
// its child table or root field. a_nTree is the offset of the owning model or animation record and
// passes down unchanged; a_nParent is 0 for a root.
uint32_t ImageWriter::WriteNode(MdlNode* a_pNode, uint32_t a_nTree, uint32_t a_nParent)
{
    // The flags decide the record size, so the fields of the node's kind have their place from the
    // start, although they are filled in last.
    const uint32_t l_nAt = Alloc(NodeRecordSize(a_pNode->m_nFlags));
    U32(l_nAt + kNodeInheritColor, static_cast<uint32_t>(a_pNode->m_nInheritColor));
    U32(l_nAt + kNodeNumber, static_cast<uint32_t>(a_pNode->m_nNodeNumber));
    Text(l_nAt + kNodeName, a_pNode->m_aName, MdlNode::kNameSize);
    U32(l_nAt + kNodeTree, a_nTree);
    U32(l_nAt + kNodeParent, a_nParent);
    U32(l_nAt + kNodeFlags, static_cast<uint32_t>(a_pNode->m_nFlags));
    // A controller packs into 12 bytes: the type in 4, three 16-bit values at 4, 6 and 8, and two
    // single bytes at 10 and 11.
    Array(l_nAt + kNodeControllers, a_pNode->m_controllers.Num(), kControllerSize, [&](uint32_t a_n, int32_t i) {
        const NewController& r_controller = a_pNode->m_controllers[i];
        U32(a_n, static_cast<uint32_t>(r_controller.m_nType));
        I16(a_n + 4, r_controller.m_nRows);
        I16(a_n + 6, r_controller.m_nTimeIndex);
        I16(a_n + 8, r_controller.m_nDataIndex);
        m_a[a_n + 10] = static_cast<char>(r_controller.m_nColumns);
        m_a[a_n + 11] = static_cast<char>(r_controller.m_nSpare);
    });
    Array(l_nAt + kNodeControllerData, a_pNode->m_controllerData.Num(), 4,
          [&](uint32_t a_n, int32_t i) { F32(a_n, a_pNode->m_controllerData[i]); });
    // The recursion runs before the switch below. Node records thus come parent first, but a
    // child's mesh arrays and raw buffers come ahead of its parent's. Entries must not be null, as
    // WriteNode reads the flags at once.
    Array(l_nAt + kNodeChildren, a_pNode->m_children.Num(), 4, [&](uint32_t a_n, int32_t i) {
        const uint32_t l_nChild = WriteNode(a_pNode->m_children[i], a_nTree, l_nAt);
        U32(a_n, l_nChild);
    });
    // Compares the whole flags value, not single bits, so the value must equal one of the kinds
    // exactly for the kind's own fields to be written.
    switch (a_pNode->m_nFlags) {
        case kMdlNodeLight: {
            MdlNodeLight* l_pLight = a_pNode->AsLight();
            F32(l_nAt + kLightFlareRadius, l_pLight->m_fFlareRadius);
            Array(l_nAt + kLightFlareSizes, l_pLight->m_flareSizes.Num(), 4,
                  [&](uint32_t a_n, int32_t i) { F32(a_n, l_pLight->m_flareSizes[i]); });
            Array(l_nAt + kLightFlarePositions, l_pLight->m_flarePositions.Num(), 4,
                  [&](uint32_t a_n, int32_t i) { F32(a_n, l_pLight->m_flarePositions[i]); });
            Array(l_nAt + kLightFlareColorShifts, l_pLight->m_flareColorShifts.Num(), 12,
                  [&](uint32_t a_n, int32_t i) { Vec(a_n, l_pLight->m_flareColorShifts[i]); });
            // Names are not stored in the table itself: each entry holds the offset of a separate
            // block of kNameSize bytes, reserved as the entry is written.
            Array(l_nAt + kLightFlareNames, l_pLight->m_flareTextureNames.Num(), 4, [&](uint32_t a_n, int32_t i) {
                const uint32_t l_nName = Alloc(MdlNode::kNameSize);
                Text(l_nName, l_pLight->m_flareTextureNames[i], MdlNode::kNameSize);
                U32(a_n, l_nName);
            });
            // The order of this list is the order in the record: m_nIsDynamic, entry 2, lands 8
            // bytes past kLightSettings. A change in its length must be matched in the loop bound
            // below.
            const int32_t l_aSettings[] = {l_pLight->m_nLightPriority, l_pLight->m_nAmbientOnly,
                                           l_pLight->m_nIsDynamic,     l_pLight->m_nAffectDynamic,
                                           l_pLight->m_nShadow,        l_pLight->m_nGenerateFlare,
                                           l_pLight->m_nFadingLight};
            for (uint32_t i = 0; i < 7; ++i) {
                U32(l_nAt + kLightSettings + i * 4, static_cast<uint32_t>(l_aSettings[i]));
            }
            break;
        }
        // An emitter has only fixed-size fields of its own, so nothing is reserved here and each
        // text is cut to the size of its field.
        case kMdlNodeEmitter: {
            MdlNodeEmitter* l_pEmitter = a_pNode->AsEmitter();
            U32(l_nAt + kEmitterFlags, static_cast<uint32_t>(l_pEmitter->m_nEmitterFlags));
            I16(l_nAt + kEmitterRenderOrder, l_pEmitter->m_nRenderOrder);
            U32(l_nAt + kEmitterSpawnType, static_cast<uint32_t>(l_pEmitter->m_nSpawnType));
            U32(l_nAt + kEmitterXGrid, static_cast<uint32_t>(l_pEmitter->m_nXGrid));
            U32(l_nAt + kEmitterYGrid, static_cast<uint32_t>(l_pEmitter->m_nYGrid));
            U32(l_nAt + kEmitterLoop, static_cast<uint32_t>(l_pEmitter->m_nLoop));
            U32(l_nAt + kEmitterTwoSidedTex, static_cast<uint32_t>(l_pEmitter->m_nTwoSidedTex));
            Text(l_nAt + kEmitterUpdate, l_pEmitter->m_aUpdate, MdlNodeEmitter::kTextSize);
            Text(l_nAt + kEmitterRender, l_pEmitter->m_aRender, MdlNodeEmitter::kTextSize);
            Text(l_nAt + kEmitterBlend, l_pEmitter->m_aBlend, MdlNodeEmitter::kTextSize);
            Text(l_nAt + kEmitterTexture, l_pEmitter->m_aTexture, MdlNodeEmitter::kTextureSize);
            Text(l_nAt + kEmitterChunkName, l_pEmitter->m_aChunkName, MdlNodeEmitter::kChunkNameSize);
            F32(l_nAt + kEmitterDeadSpace, l_pEmitter->m_fDeadSpace);
            F32(l_nAt + kEmitterBlastRadius, l_pEmitter->m_fBlastRadius);
            F32(l_nAt + kEmitterBlastLength, l_pEmitter->m_fBlastLength);
            break;
        }
        case kMdlNodeReference:
            Text(l_nAt + kReferenceModel, a_pNode->AsReference()->m_aRefModel, MdlNodeReference::kRefModelSize);
            U32(l_nAt + kReferenceReattachable, static_cast<uint32_t>(a_pNode->AsReference()->m_nReattachable));
            break;
        case kMdlNodeTriMesh: WriteMesh(l_nAt, a_pNode->AsTriMesh()); break;
        case kMdlNodeSkin: {
            MdlNodeSkin* l_pSkin = a_pNode->AsSkin();
            WriteMesh(l_nAt, l_pSkin);
            // The weights and bone indices follow the skin's own mesh buffers in the raw block,
            // because WriteMesh has already run.
            const uint32_t l_nVertices =
                static_cast<uint32_t>(l_pSkin->m_nVertexCount > 0 ? l_pSkin->m_nVertexCount : 0);
            U32(l_nAt + kSkinWeightsRaw, Raw(l_pSkin->m_aSkinBuffers[0], l_nVertices * kRawWeightSize));
            U32(l_nAt + kSkinBoneIndicesRaw, Raw(l_pSkin->m_aSkinBuffers[1], l_nVertices * kRawBoneIndexSize));
            // The bone names fill the record from 0, the weights start at 128 with room for four
            // floats, and the two bone index values and the pair count follow at 144, 148 and 152,
            // ending at byte 156.
            auto l_weight = [&](uint32_t a_n, int32_t i) {
                const SkinVertexWeight& r_weight = l_pSkin->m_weights[i];
                for (uint32_t k = 0; k < SkinVertexWeight::kBones; ++k) {
                    Text(a_n + k * MdlNode::kNameSize, r_weight.m_aBoneNames[k], MdlNode::kNameSize);
                    F32(a_n + 128 + k * 4, r_weight.m_aWeights[k]);
                }
                U32(a_n + 144, static_cast<uint32_t>(r_weight.m_aBoneIndices[0]));
                U32(a_n + 148, static_cast<uint32_t>(r_weight.m_aBoneIndices[1]));
                U32(a_n + 152, static_cast<uint32_t>(r_weight.m_nPairs));
            };
            Array(l_nAt + kSkinVertexWeights, l_pSkin->m_weights.Num(), kVertexWeightSize, l_weight);
            Array(l_nAt + kSkinBoneOrientations, l_pSkin->m_boneRefInvOrientations.Num(), 16,
                  [&](uint32_t a_n, int32_t i) {
                      // The scalar part goes first: w at 0, then x, y and z at 4, 8 and 12.
                      const Quaternion& r_q = l_pSkin->m_boneRefInvOrientations[i];
                      F32(a_n, r_q.w);
                      F32(a_n + 4, r_q.x);
                      F32(a_n + 8, r_q.y);
                      F32(a_n + 12, r_q.z);
                  });
            Array(l_nAt + kSkinBonePositions, l_pSkin->m_boneRefInvPositions.Num(), 12,
                  [&](uint32_t a_n, int32_t i) { Vec(a_n, l_pSkin->m_boneRefInvPositions[i]); });
            Array(l_nAt + kSkinBoneConstants, l_pSkin->m_boneConstantIndices.Num(), 4,
                  [&](uint32_t a_n, int32_t i) { U32(a_n, static_cast<uint32_t>(l_pSkin->m_boneConstantIndices[i])); });
            break;
        }
        case kMdlNodeAnimMesh: {
            MdlNodeAnimMesh* l_pMesh = a_pNode->AsAnimMesh();
            F32(l_nAt + kAnimMeshSamplePeriod, l_pMesh->m_fSamplePeriod);
            U32(l_nAt + kAnimMeshFurther, static_cast<uint32_t>(l_pMesh->m_aFurther[0]));
            U32(l_nAt + kAnimMeshFurther + 4, static_cast<uint32_t>(l_pMesh->m_aFurther[1]));
            Array(l_nAt + kAnimMeshVerts, l_pMesh->m_animVerts.Num(), 12,
                  [&](uint32_t a_n, int32_t i) { Vec(a_n, l_pMesh->m_animVerts[i]); });
            Array(l_nAt + kAnimMeshTVerts, l_pMesh->m_animTVerts.Num(), 12,
                  [&](uint32_t a_n, int32_t i) { Vec(a_n, l_pMesh->m_animTVerts[i]); });
            Array(l_nAt + kAnimMeshThird, l_pMesh->m_animThird.Num(), 12,
                  [&](uint32_t a_n, int32_t i) { Vec(a_n, l_pMesh->m_animThird[i]); });
            const Vector* const l_apSamples[2] = {l_pMesh->m_pPreparedVerts, l_pMesh->m_pPreparedTVerts};
            for (uint32_t k = 0; k < 2; ++k) {
                // One vector per vertex and sample: 4 vertices with a factor of 10 give 40
                // entries, or 480 bytes. The prepared array must hold that many. Only the offset
                // is stored, since both factors are in the record; with no array or a product of 0
                // it stays 0.
                const int32_t l_nEntries = l_pMesh->m_nVertexCount * l_pMesh->m_aFurther[k];
                if (l_apSamples[k] != nullptr && l_nEntries > 0) {
                    const uint32_t l_nArray = Alloc(static_cast<uint32_t>(l_nEntries) * 12);
                    for (int32_t i = 0; i < l_nEntries; ++i) {
                        Vec(l_nArray + static_cast<uint32_t>(i) * 12, l_apSamples[k][i]);
                    }
                    U32(l_nAt + kAnimMeshPreparedVerts + k * 4, l_nArray);
                }
            }
            WriteMesh(l_nAt, l_pMesh);
            break;
        }
        case kMdlNodeDanglyMesh: {
            MdlNodeDanglyMesh* l_pMesh = a_pNode->AsDanglyMesh();
            F32(l_nAt + kDanglyDisplacement, l_pMesh->m_fDisplacement);
            F32(l_nAt + kDanglyTightness, l_pMesh->m_fTightness);
            F32(l_nAt + kDanglyPeriod, l_pMesh->m_fPeriod);
            Array(l_nAt + kDanglyConstraints, l_pMesh->m_constraints.Num(), 4,
                  [&](uint32_t a_n, int32_t i) { F32(a_n, l_pMesh->m_constraints[i]); });
            WriteMesh(l_nAt, l_pMesh);
            break;
        }
        case kMdlNodeAABB: {
            MdlNodeAABB* l_pMesh = a_pNode->AsAABB();
            WriteMesh(l_nAt, l_pMesh);
            // The box tree goes behind the mesh arrays. Without one the root offset stays 0.
            if (l_pMesh->m_pBoxTree != nullptr) {
                const uint32_t l_nRoot = WriteBox(l_pMesh->m_pBoxTree);
                U32(l_nAt + kAABBRoot, l_nRoot);
            }
            break;
        }
        // Any other flags value gets just the common part: name, links, controllers and children.
        default: break;
    }
    return l_nAt;
}

// Must start with an empty m_a: the model record has to land at offset 0, because the fields below
// use the bare kModel and kTree offsets without adding a base.
std::string ImageWriter::Write(Model* a_pModel)
{
    const uint32_t l_nModel = Alloc(kModelRecordSize);
    Text(kModelName, a_pModel->m_aName, MaxTree::kNameSize);
    Text(kModelSuperModelName, a_pModel->m_aSuperModelName, MaxTree::kNameSize);
    m_a[kTreeType] = static_cast<char>(a_pModel->GetType());
    U32(kTreeNodeCounter, static_cast<uint32_t>(a_pModel->m_nNodeCounter));
    m_a[kModelRendererFlagA] = static_cast<char>(a_pModel->m_nRendererFlagA);
    m_a[kModelRendererFlagB] = static_cast<char>(a_pModel->m_nRendererFlagB);
    m_a[kModelClassification] = static_cast<char>(a_pModel->m_nClassification);
    m_a[kModelFog] = static_cast<char>(a_pModel->m_nFog);
    Vec(kModelBoundsMin, a_pModel->m_vBoundsMin);
    Vec(kModelBoundsMax, a_pModel->m_vBoundsMax);
    F32(kModelRadius, a_pModel->m_fRadius);
    F32(kModelAnimationScale, a_pModel->m_fAnimationScale);
    // The table of animation offsets comes first, then for each animation its record, its events
    // and its node tree. The nodes receive l_nAt as their tree, so they point back to their
    // animation and not to the model.
    Array(kModelAnimations, a_pModel->m_animations.Num(), 4, [&](uint32_t a_n, int32_t i) {
        Animation* l_pAnimation = a_pModel->m_animations[i];
        const uint32_t l_nAt = Alloc(kAnimRecordSize);
        Text(l_nAt + kAnimName, l_pAnimation->m_aName, MaxTree::kNameSize);
        m_a[l_nAt + kTreeType] = static_cast<char>(l_pAnimation->GetType());
        U32(l_nAt + kTreeNodeCounter, static_cast<uint32_t>(l_pAnimation->m_nNodeCounter));
        F32(l_nAt + kAnimLength, l_pAnimation->m_fLength);
        F32(l_nAt + kAnimTransitionTime, l_pAnimation->m_fTransitionTime);
        Text(l_nAt + kAnimRootName, l_pAnimation->m_aAnimRoot, MaxTree::kNameSize);
        // An event is its time in the first 4 bytes and its name from byte 4.
        Array(l_nAt + kAnimEvents, l_pAnimation->m_events.Num(), kEventSize, [&](uint32_t a_nEvent, int32_t k) {
            F32(a_nEvent, l_pAnimation->m_events[k].m_fTime);
            Text(a_nEvent + 4, l_pAnimation->m_events[k].m_aName, MdlNode::kNameSize);
        });
        if (l_pAnimation->m_pRoot != nullptr) {
            const uint32_t l_nRoot = WriteNode(l_pAnimation->m_pRoot, l_nAt, 0);
            U32(l_nAt + kTreeRoot, l_nRoot);
        }
        U32(a_n, l_nAt);
    });
    // A model without a root is still a full image, with kTreeRoot left at 0.
    if (a_pModel->m_pRoot != nullptr) {
        const uint32_t l_nRoot = WriteNode(a_pModel->m_pRoot, l_nModel, 0);
        U32(kTreeRoot, l_nRoot);
    }
    // Tested only now because any mesh of any animation or of the model itself may have set the
    // flag; the bytes built so far are dropped.
    if (m_bUnprepared) {
        return std::string();
    }
    std::string l_image(kHeaderSize, '\0');
    // The two sizes let a reader split the image: the raw block begins at kHeaderSize plus the
    // size of m_a. Offsets inside the model block do not count the header, so offset 0 lies at
    // byte kHeaderSize of the image.
    const uint32_t l_aHeader[] = {0x4C444D00u, static_cast<uint32_t>(m_a.size()), static_cast<uint32_t>(m_b.size())};
    for (uint32_t i = 0; i < 3; ++i) {
        // Low byte first, as in U32, which cannot be used here because it writes into m_a.
        for (uint32_t k = 0; k < 4; ++k) {
            l_image[i * 4 + k] = static_cast<char>(l_aHeader[i] >> (8 * k));
        }
    }
    return l_image + m_a + m_b;
}

}  // namespace modelbinwriter_cpp

// A new writer for each call keeps images independent of each other. a_pModel must not be null.
std::string qdv::test::WriteCompiledModel(Model* a_pModel)
{
    modelbinwriter_cpp::ImageWriter l_writer;
    return l_writer.Write(a_pModel);
}
