// The compiled model form: a model tree stored as one image of records.
//
//   bytes 0-3    marker; its first byte is 0 (a text model begins with a printable character)
//   bytes 4-7    size A of the model block
//   bytes 8-11   size B of the raw block
//   then A bytes of records, then B bytes of raw vertex and index data
//
// Every number is little-endian. Records point at each other by 32-bit offsets from the start of
// the model block; vertex data is addressed by offsets into the raw block (-1 for none). The image
// was laid out for 32-bit pointers, so it is never used in place: the reader parses each record
// field by field into new native nodes, takes no routine or pointer from it, and checks every
// offset, count and size against A or B first. The positions below are those of the records; the
// writer of tests builds images from them too.
#pragma once

#include <cstddef>
#include <cstdint>

struct Model;

namespace compiledmodel {

constexpr uint32_t kHeaderSize = 12;
// A model's tree record.
constexpr uint32_t kTreeRoot = 72;
constexpr uint32_t kTreeNodeCounter = 76;
constexpr uint32_t kTreeType = 108;
constexpr uint32_t kModelRendererFlagA = 109;
constexpr uint32_t kModelRendererFlagB = 110;
constexpr uint32_t kModelClassification = 111;
constexpr uint32_t kModelFog = 112;
constexpr uint32_t kModelAnimations = 120;
constexpr uint32_t kModelBoundsMin = 136;
constexpr uint32_t kModelBoundsMax = 148;
constexpr uint32_t kModelRadius = 160;
constexpr uint32_t kModelAnimationScale = 164;
constexpr uint32_t kModelSuperModelName = 168;
constexpr uint32_t kModelName = 232;
constexpr uint32_t kModelRecordSize = 296;
// An animation's tree record.
constexpr uint32_t kAnimLength = 112;
constexpr uint32_t kAnimTransitionTime = 116;
constexpr uint32_t kAnimRootName = 120;
constexpr uint32_t kAnimEvents = 184;
constexpr uint32_t kAnimName = 192;
constexpr uint32_t kAnimRecordSize = 256;
// One event: time, then a node-sized name.
constexpr uint32_t kEventSize = 36;
// Every node.
constexpr uint32_t kNodeInheritColor = 24;
constexpr uint32_t kNodeNumber = 28;
constexpr uint32_t kNodeName = 32;
constexpr uint32_t kNodeTree = 64;
constexpr uint32_t kNodeParent = 68;
constexpr uint32_t kNodeChildren = 72;
constexpr uint32_t kNodeControllers = 84;
constexpr uint32_t kNodeControllerData = 96;
constexpr uint32_t kNodeFlags = 108;
constexpr uint32_t kNodeRecordSize = 112;
// One controller: type, rows, time index, data index (16-bit each), columns, spare.
constexpr uint32_t kControllerSize = 12;
// Light.
constexpr uint32_t kLightFlareRadius = 112;
constexpr uint32_t kLightFlareSizes = 128;
constexpr uint32_t kLightFlarePositions = 140;
constexpr uint32_t kLightFlareColorShifts = 152;
constexpr uint32_t kLightFlareNames = 164;
constexpr uint32_t kLightSettings = 172;
constexpr uint32_t kLightRecordSize = 200;
// Emitter.
constexpr uint32_t kEmitterFlags = 112;
constexpr uint32_t kEmitterRenderOrder = 116;
constexpr uint32_t kEmitterSpawnType = 120;
constexpr uint32_t kEmitterXGrid = 124;
constexpr uint32_t kEmitterYGrid = 128;
constexpr uint32_t kEmitterLoop = 132;
constexpr uint32_t kEmitterTwoSidedTex = 136;
constexpr uint32_t kEmitterUpdate = 140;
constexpr uint32_t kEmitterRender = 172;
constexpr uint32_t kEmitterBlend = 204;
constexpr uint32_t kEmitterTexture = 236;
constexpr uint32_t kEmitterChunkName = 300;
constexpr uint32_t kEmitterDeadSpace = 316;
constexpr uint32_t kEmitterBlastRadius = 320;
constexpr uint32_t kEmitterBlastLength = 324;
constexpr uint32_t kEmitterRecordSize = 328;
// Reference.
constexpr uint32_t kReferenceModel = 112;
constexpr uint32_t kReferenceReattachable = 176;
constexpr uint32_t kReferenceRecordSize = 180;
// Mesh and its derived kinds.
constexpr uint32_t kMeshFaces = 120;
constexpr uint32_t kMeshBoundsMin = 128;
constexpr uint32_t kMeshBoundsMax = 140;
constexpr uint32_t kMeshRadius = 152;
constexpr uint32_t kMeshCenter = 156;
constexpr uint32_t kMeshDiffuse = 168;
constexpr uint32_t kMeshAmbient = 180;
constexpr uint32_t kMeshSpecular = 192;
constexpr uint32_t kMeshShininess = 204;
constexpr uint32_t kMeshShadow = 208;
constexpr uint32_t kMeshBeaming = 212;
constexpr uint32_t kMeshRender = 216;
constexpr uint32_t kMeshTransparencyHint = 220;
constexpr uint32_t kMeshReserved = 224;
constexpr uint32_t kMeshTextureNames = 228;
constexpr uint32_t kMeshTileFade = 484;
constexpr uint32_t kMeshPrimitiveKind = 488;
constexpr uint32_t kMeshLightmapped = 489;
constexpr uint32_t kMeshRotateTexture = 490;
constexpr uint32_t kMeshIndexArrays = 492;
constexpr uint32_t kMeshLeftoverIndices = 504;
constexpr uint32_t kMeshIndexCounts = 516;
constexpr uint32_t kMeshIndexBuffers = 528;
constexpr uint32_t kMeshLeftoverBuffer = 540;
constexpr uint32_t kMeshLeftoverCount = 544;
constexpr uint32_t kMeshSurfaceArea = 548;
constexpr uint32_t kMeshFurther = 552;
constexpr uint32_t kMeshPositions = 556;
constexpr uint32_t kMeshVertexCount = 560;
constexpr uint32_t kMeshTextureSetCount = 562;
constexpr uint32_t kMeshTextureCoords = 564;
constexpr uint32_t kMeshNormals = 580;
constexpr uint32_t kMeshColors = 584;
// Five 12-byte arrays, then one of 4 bytes per vertex: the further buffers, group by group.
constexpr uint32_t kMeshFurtherBuffers = 588;
constexpr uint32_t kMeshRecordSize = 624;
// One face: plane normal and distance, surface, three neighbours and three corners (16-bit).
constexpr uint32_t kFaceSize = 32;
// Skin.
constexpr uint32_t kSkinWeightsRaw = 636;
constexpr uint32_t kSkinBoneIndicesRaw = 640;
constexpr uint32_t kSkinVertexWeights = 644;
constexpr uint32_t kSkinBoneOrientations = 652;
constexpr uint32_t kSkinBonePositions = 664;
constexpr uint32_t kSkinBoneConstants = 676;
constexpr uint32_t kSkinRecordSize = 684;
// One vertex weight: four bone names, four weights, two bone indices, the pair count.
constexpr uint32_t kVertexWeightSize = 4 * 32 + 16 + 8 + 4;
// Animated mesh.
constexpr uint32_t kAnimMeshSamplePeriod = 624;
constexpr uint32_t kAnimMeshVerts = 628;
constexpr uint32_t kAnimMeshTVerts = 640;
constexpr uint32_t kAnimMeshThird = 652;
// The prepared samples: offsets of the position and the texture coordinate arrays (12 bytes an
// entry, the samples of one vertex together), then their sample counts per vertex.
constexpr uint32_t kAnimMeshPreparedVerts = 664;
constexpr uint32_t kAnimMeshPreparedTVerts = 668;
constexpr uint32_t kAnimMeshFurther = 672;
constexpr uint32_t kAnimMeshRecordSize = 680;
// Dangly mesh.
constexpr uint32_t kDanglyConstraints = 624;
constexpr uint32_t kDanglyDisplacement = 632;
constexpr uint32_t kDanglyTightness = 636;
constexpr uint32_t kDanglyPeriod = 640;
constexpr uint32_t kDanglyRecordSize = 644;
// Box-tree mesh and its boxes.
constexpr uint32_t kAABBRoot = 624;
constexpr uint32_t kAABBRecordSize = 628;
constexpr uint32_t kBoxChildren = 24;
constexpr uint32_t kBoxFace = 32;
constexpr uint32_t kBoxFurther = 36;
constexpr uint32_t kBoxSize = 40;
// Raw bytes per vertex of the arrays of the raw block.
constexpr uint32_t kRawVectorSize = 12;
constexpr uint32_t kRawTexCoordSize = 8;
constexpr uint32_t kRawColorSize = 4;
constexpr uint32_t kRawWeightSize = 16;
constexpr uint32_t kRawBoneIndexSize = 8;
constexpr uint32_t kRawIndexSize = 2;
// Request kinds of the arrays moved out of the raw block.
constexpr int kVertexRequestKind = 66;
constexpr int kIndexRequestKind = 2;
// Most boxes of one box tree from the root down, as deep as a balanced tree of 65535 faces needs
// many times over.
constexpr int kMaxBoxDepth = 64;

// The record size of a node kind; 0 for a value that names no kind.
uint32_t NodeRecordSize(int32_t a_nKind);

}  // namespace compiledmodel

// Finds (or loads) a supermodel by its resource name; null when there is none.
using SuperModelFinder = Model* (*)(const char* a_pName);

// Whether the bytes start as a compiled model does (first byte 0).
bool IsCompiledModelImage(const uint8_t* a_pData, size_t a_nSize);
// Builds a compiled model from the image: a new, registered model of count 0 marked compiled, its
// vertex and index arrays in requests that its handle list owns and its light flares made. The
// supermodel named in the image is asked of a_pFindSuper (the registry when null) as a plain
// resource name; "NULL" or empty gives none. a_nSource is kept in the tree's reserved word. A
// damaged image (an offset, count or size past A or B, an unknown node kind, a record used twice,
// an over-long name, a supermodel chain that returns to the model) gives null with a log line, and
// whatever had been built is freed.
Model* ReadCompiledModel(const uint8_t* a_pData, size_t a_nSize, uintptr_t a_nSource = 0,
                         SuperModelFinder a_pFindSuper = nullptr);
