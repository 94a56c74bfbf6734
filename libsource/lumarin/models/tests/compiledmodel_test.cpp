/*
 * Builds small model trees in memory, writes them as compiled images, and checks what
 * ReadCompiledModel makes of them, whole or damaged. An image is a header, then the model block
 * (A) with the records, then the raw block (B) with vertex and index data. Offsets inside records
 * count from the start of their block, so the helpers add the header size before touching bytes.
 * Tests delete the built tree before reading its image back, and delete what they read before they
 * end. The fixture then requires an empty model registry and the same number of live requests as
 * at the start.
 */
#include "lumarin/compiledmodel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lumarin/maxtree.h"
#include "lumarin/requestpool.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/bytes.h"
#include "testsupport/modelbin.h"
#include "testsupport/tempinstall.h"

namespace compiledmodel_test {

using namespace compiledmodel;
using qdv::test::GetU32;
using qdv::test::PutU32;

// Field helpers on an image: positions are model-block offsets.
uint32_t At(const std::string& a_image, uint32_t a_nOffset) { return GetU32(a_image, kHeaderSize + a_nOffset); }
// Overwrites one 32-bit field of the model block in place. Values in the raw block are not
// reachable by a record offset alone: there the caller also adds the length of block A.
void Put(std::string& r_image, uint32_t a_nOffset, uint32_t a_nValue)
{
    PutU32(r_image, kHeaderSize + a_nOffset, a_nValue);
}
// The first child record of the node record.
uint32_t FirstChild(const std::string& a_image, uint32_t a_nNode)
{
    // Two hops: the node's children field holds the offset of an array, and the array's first
    // entry holds the offset of the child record. The node must have at least one child, or the
    // second read takes unrelated bytes.
    return At(a_image, At(a_image, a_nNode + kNodeChildren));
}

// Without a finder the reader still looks in the model registry, which the supermodel cases below
// rely on. The fixed 0x5157 comes back in the model's m_nReserved, where the round-trip test
// checks it. The caller owns the returned model; null means the image was refused.
Model* Read(const std::string& a_image, SuperModelFinder a_pFind = nullptr)
{
    return ReadCompiledModel(reinterpret_cast<const uint8_t*>(a_image.data()), a_image.size(), 0x5157, a_pFind);
}

// Gives each test its own install folder, base object and log, and turns anything left over after
// a read, successful or refused, into a failure.
class CompiledModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        // A baseline rather than zero, so that TearDown measures only what the test itself added
        // to the pool.
        m_nLiveRequests = RequestPool().LiveRequests();
    }
    void TearDown() override
    {
        // Whatever was read or refused, nothing is left behind.
        EXPECT_EQ(GetModelRegistry().Num(), 0);
        // A refused image may have made requests before the bad field was met; this catches those
        // that were not given back.
        EXPECT_EQ(RequestPool().LiveRequests(), m_nLiveRequests);
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    std::string Log()
    {
        // Flushed first, so that lines still buffered are in the file when it is read. The result
        // is the whole file, not just what the last read added.
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    // Declared before m_base, so it is built first and destroyed last: the folder is still there
    // while the base object goes away.
    qdv::test::TempInstall m_install;
    CTavBase m_base;
    int32_t m_nLiveRequests = 0;
};

// The name is both the argument of the builder and the key under which the read model must be
// registered.
struct BuiltCase {
    const char* m_pName;
    Model* (*m_pBuild)(const char*);
};

TEST_F(CompiledModelTest, EveryBuiltTreeWrittenAndReadBackIsEqual)
{
    const BuiltCase l_aCases[] = {{"quad", qdv::test::BuildQuadModel},
                                  {"skin", qdv::test::BuildSkinModel},
                                  {"emitter", qdv::test::BuildEmitterModel},
                                  {"light", qdv::test::BuildLightModel},
                                  {"animated", qdv::test::BuildAnimatedModel}};
    for (const BuiltCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        Model* l_pBuilt = r_case.m_pBuild(r_case.m_pName);
        const std::string l_image = qdv::test::WriteCompiledModel(l_pBuilt);
        // Deleted before the read, so the registry lookup below can only find the model that came
        // from the image.
        MaxTree::Delete(l_pBuilt);
        ASSERT_TRUE(IsCompiledModelImage(reinterpret_cast<const uint8_t*>(l_image.data()), l_image.size()));
        Model* l_pRead = Read(l_image);
        ASSERT_NE(l_pRead, nullptr) << Log();
        EXPECT_TRUE(l_pRead->IsCompiled());
        EXPECT_EQ(l_pRead->m_nReserved, 0x5157u);
        EXPECT_EQ(FindRegisteredModel(r_case.m_pName), l_pRead);
        // Every field the image carries came into the native records: writing them again gives
        // the same bytes, vertex data included.
        EXPECT_EQ(qdv::test::WriteCompiledModel(l_pRead), l_image);
        // Must happen in each round: a model left here would still be registered when TearDown
        // counts.
        MaxTree::Delete(l_pRead);
    }
}

TEST_F(CompiledModelTest, ReadTreesHoldNativeRecordsRequestsAndFlares)
{
    Model* l_pBuilt = qdv::test::BuildAnimatedModel("anim");
    const std::string l_animated = qdv::test::WriteCompiledModel(l_pBuilt);
    MaxTree::Delete(l_pBuilt);
    l_pBuilt = qdv::test::BuildLightModel("torch");
    const std::string l_light = qdv::test::WriteCompiledModel(l_pBuilt);
    MaxTree::Delete(l_pBuilt);

    // Reads the animated image first and follows its records one by one, since a byte-equal
    // rewrite does not show that pointers, types and request handles are right in memory.
    Model* l_pModel = Read(l_animated);
    ASSERT_NE(l_pModel, nullptr);
    ASSERT_EQ(l_pModel->m_pRoot->m_children.Num(), 6);
    MdlNode* l_pWave = l_pModel->m_pRoot->m_children[0];
    EXPECT_EQ(l_pWave->m_pParent, l_pModel->m_pRoot);
    EXPECT_EQ(l_pWave->m_pTree, l_pModel);
    EXPECT_EQ(l_pWave->m_pRoutines, &g_mdlNodeAnimMeshRoutines);
    MdlNodeTriMesh* l_pMesh = l_pWave->AsTriMesh();
    // Positions, normals, one texture set, colours, one index buffer and the leftover buffer of
    // each of the three meshes.
    EXPECT_EQ(l_pModel->m_handles.Num(), 18);
    EXPECT_NE(l_pModel->m_handles.Contains(l_pMesh->m_nVertexBuffer), 0);
    // Four vertices of three 4-byte floats: 48 bytes.
    EXPECT_EQ(RequestPool().GetSize(l_pMesh->m_nVertexBuffer), 4 * 12);
    EXPECT_EQ(static_cast<const uint8_t*>(RequestPool().GetData(l_pMesh->m_nVertexBuffer))[0], 40);
    // The mesh has one texture set, so the slot after the first stays without a request.
    EXPECT_EQ(l_pMesh->m_aTextureBuffers[1], kNoRequest);
    EXPECT_EQ(l_pMesh->m_indexArrays[0][5], 3u);
    ASSERT_EQ(l_pModel->m_animations.Num(), 1);
    Animation* l_pAnimation = l_pModel->m_animations[0];
    // Nodes under an animation belong to the animation's own tree, not to the model that holds the
    // animation.
    EXPECT_EQ(l_pAnimation->m_pRoot->m_children[0]->m_pTree, l_pAnimation);
    ASSERT_EQ(l_pAnimation->m_events.Num(), 2);
    EXPECT_STREQ(l_pAnimation->m_events[1].m_aName, "snd_footstep");
    MdlNodeAABB* l_pWalk = l_pModel->m_pRoot->m_children[2]->AsAABB();
    ASSERT_NE(l_pWalk->m_pBoxTree, nullptr);
    EXPECT_EQ(l_pWalk->m_pBoxTree->m_apChildren[1]->m_nFace, 1);
    // The prepared samples: vertex 3's second position and its last texture coordinate.
    MdlNodeAnimMesh* l_pAnimMesh = l_pWave->AsAnimMesh();
    ASSERT_NE(l_pAnimMesh->m_pPreparedVerts, nullptr);
    ASSERT_NE(l_pAnimMesh->m_pPreparedTVerts, nullptr);
    EXPECT_EQ(l_pAnimMesh->m_pPreparedVerts[7].y, 0.5f);
    EXPECT_EQ(l_pAnimMesh->m_pPreparedTVerts[11].x, 2.75f);
    MaxTree::Delete(l_pModel);

    // Sample counts whose arrays the block cannot hold are refused.
    const uint32_t l_nWave = FirstChild(l_animated, At(l_animated, kTreeRoot));
    // One count is large but positive; the other has all bits set, which is -1 when taken as
    // signed. Both must be refused before an array of that length is read.
    for (uint32_t l_nCount : {0x40000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(l_nCount);
        std::string l_damaged = l_animated;
        Put(l_damaged, l_nWave + kAnimMeshFurther + 4, l_nCount);
        EXPECT_EQ(Read(l_damaged), nullptr);
    }
    EXPECT_NE(Log().find("sample array past the model block"), std::string::npos);

    l_pModel = Read(l_light);
    ASSERT_NE(l_pModel, nullptr);
    MdlNodeLight* l_pLight = l_pModel->m_pRoot->m_children[0]->AsLight();
    ASSERT_EQ(l_pLight->m_flareTextures.Num(), 2);
    EXPECT_STREQ(l_pLight->m_flareTextures[1].Get()->GetName(), "fx_flare2");
    // The light node is also listed in the model's own node array, and by the same pointer as in
    // the tree.
    ASSERT_EQ(l_pModel->m_nodes.Num(), 1);
    EXPECT_EQ(l_pModel->m_nodes[0], l_pLight);
    MaxTree::Delete(l_pModel);
    // The flares went with the model.
    EXPECT_EQ(GetTextureRegistry().Num(), 0);
}

TEST_F(CompiledModelTest, TextureSetCountsPastFourAndSkinsWithoutVerticesMakeNoRequests)
{
    Model* l_pBuilt = qdv::test::BuildSkinModel("legs");
    std::string l_image = qdv::test::WriteCompiledModel(l_pBuilt);
    MaxTree::Delete(l_pBuilt);
    const uint32_t l_nRoot = At(l_image, kTreeRoot);
    // The second child: entries of the child array are 4-byte offsets, so the next one lies 4
    // bytes on.
    const uint32_t l_nLeg = At(l_image, At(l_image, l_nRoot + kNodeChildren) + 4);

    std::string l_five = l_image;
    // With a set count of 5 the model still loads, but none of its texture buffers is made. The
    // skin buffers do not depend on that count and are still there.
    qdv::test::PutU16(l_five, kHeaderSize + l_nLeg + kMeshTextureSetCount, 5);
    Model* l_pModel = Read(l_five);
    ASSERT_NE(l_pModel, nullptr);
    MdlNodeSkin* l_pSkin = l_pModel->m_pRoot->m_children[1]->AsSkin();
    for (RequestHandle l_nHandle : l_pSkin->m_aTextureBuffers) {
        EXPECT_EQ(l_nHandle, kNoRequest);
    }
    EXPECT_NE(l_pSkin->m_aSkinBuffers[0], kNoRequest);
    MaxTree::Delete(l_pModel);

    // No vertices: no faces or indices may point at them either.
    std::string l_empty = l_image;
    qdv::test::PutU16(l_empty, kHeaderSize + l_nLeg + kMeshVertexCount, 0);
    // Each of these fields is an offset followed by a count; only the count, 4 bytes in, is
    // cleared.
    for (uint32_t l_nPair : {kMeshFaces, kMeshIndexArrays, kMeshLeftoverIndices, kMeshIndexBuffers}) {
        Put(l_empty, l_nLeg + l_nPair + 4, 0);
    }
    Put(l_empty, l_nLeg + kMeshLeftoverBuffer, 0xFFFFFFFFu);
    l_pModel = Read(l_empty);
    ASSERT_NE(l_pModel, nullptr) << Log();
    l_pSkin = l_pModel->m_pRoot->m_children[1]->AsSkin();
    EXPECT_EQ(l_pSkin->m_aSkinBuffers[0], kNoRequest);
    EXPECT_EQ(l_pSkin->m_aSkinBuffers[1], kNoRequest);
    EXPECT_EQ(l_pSkin->m_nVertexBuffer, kNoRequest);
    // Not one handle is left, so index buffers are gone as well as the vertex and skin buffers
    // checked above.
    EXPECT_EQ(l_pModel->m_handles.Num(), 0);
    MaxTree::Delete(l_pModel);
}

// Resolves a supermodel only among models already registered; it loads nothing.
Model* FindBase(const char* a_pName) { return FindRegisteredModel(a_pName); }

TEST_F(CompiledModelTest, SupermodelsResolveByPlainNameAndChainsBackAreRefused)
{
    Model* l_pBase = qdv::test::BuildQuadModel("base");
    // The test's own reference, count 1. Reading the child raises it to 2 and deleting the child
    // brings it back to 1, so the base outlives the child.
    Model::AddRef(l_pBase, nullptr);
    Model* l_pBuilt = qdv::test::BuildQuadModel("child");
    // Upper case on purpose of the check: the base is registered as "base", so the lookup has to
    // ignore case.
    std::strcpy(l_pBuilt->m_aSuperModelName, "BASE");
    std::string l_image = qdv::test::WriteCompiledModel(l_pBuilt);
    MaxTree::Delete(l_pBuilt);

    Model* l_pModel = Read(l_image, FindBase);
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_EQ(l_pModel->m_pSuperModel, l_pBase);
    EXPECT_EQ(l_pBase->m_nRefCount, 2);
    MaxTree::Delete(l_pModel);
    EXPECT_EQ(l_pBase->m_nRefCount, 1);

    // A null log text means that no message is looked for. A supermodel that is merely missing is
    // logged but does not stop the load; a chain back or a name with path characters does.
    struct NameCase {
        const char* m_pSuper;
        bool m_bLoads;
        const char* m_pLog;
    };
    const NameCase l_aCases[] = {
        {"NULL", true, nullptr},
        {"missing", true, "supermodel missing not found"},
        // The model itself: found in the registry while it is being read.
        {"child", false, "supermodel chain refused"},
        {"../base", false, "supermodel name that is not a plain name"},
        {"c:base", false, "supermodel name that is not a plain name"},
    };
    for (const NameCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pSuper);
        std::string l_named = l_image;
        // Clears the whole field first, because the copy below brings no terminating zero of its
        // own.
        std::memset(&l_named[kHeaderSize + kModelSuperModelName], 0, MaxTree::kNameSize);
        std::memcpy(&l_named[kHeaderSize + kModelSuperModelName], r_case.m_pSuper, std::strlen(r_case.m_pSuper));
        l_pModel = Read(l_named);
        EXPECT_EQ(l_pModel != nullptr, r_case.m_bLoads);
        if (l_pModel != nullptr) {
            EXPECT_EQ(l_pModel->m_pSuperModel, nullptr);
            MaxTree::Delete(l_pModel);
        }
        if (r_case.m_pLog != nullptr) {
            EXPECT_NE(Log().find(r_case.m_pLog), std::string::npos);
        }
    }
    // Drops the last reference, which has to remove the base from the registry before TearDown
    // looks.
    MaxTree::Unref(l_pBase, nullptr);
}

// One way to spoil a good image. The damage function captures nothing, so it works only from the
// image and the two offsets, and m_pLog is a part of the expected message, not the whole line.
struct DamageCase {
    const char* m_pWhat;
    // Patches the image, given the offsets of the root and of the quad mesh records.
    void (*m_pDamage)(std::string& r_image, uint32_t a_nRoot, uint32_t a_nMesh);
    const char* m_pLog;
};

TEST_F(CompiledModelTest, DamagedImagesAreRefusedWithALogLine)
{
    Model* l_pBuilt = qdv::test::BuildQuadModel("quad");
    const std::string l_image = qdv::test::WriteCompiledModel(l_pBuilt);
    MaxTree::Delete(l_pBuilt);
    // Offsets are taken from the intact image once; they hold for each case because each one
    // patches a fresh copy.
    const uint32_t l_nRoot = At(l_image, kTreeRoot);
    const uint32_t l_nMesh = FirstChild(l_image, l_nRoot);
    const uint32_t l_nSizeA = GetU32(l_image, 4);

    const DamageCase l_aCases[] = {
        {"block A past the bytes", [](std::string& r, uint32_t, uint32_t) { PutU32(r, 4, GetU32(r, 4) + 1); },
         "past the"},
        {"block B past the bytes", [](std::string& r, uint32_t, uint32_t) { PutU32(r, 8, 0xFFFFFFF0u); }, "past the"},
        {"not a model", [](std::string& r, uint32_t, uint32_t) { r[kHeaderSize + kTreeType] = 5; },
         "tree that is not a model"},
        {"model name without end",
         [](std::string& r, uint32_t, uint32_t) { std::memset(&r[kHeaderSize + kModelName], 'x', MaxTree::kNameSize); },
         "name without an end"},
        {"root past A", [](std::string& r, uint32_t, uint32_t) { Put(r, kTreeRoot, GetU32(r, 4) - 8); },
         "past the model block"},
        {"unknown kind", [](std::string& r, uint32_t, uint32_t a_nMesh) { Put(r, a_nMesh + kNodeFlags, 0x41); },
         "unknown node kind"},
        {"child is its parent",
         [](std::string& r, uint32_t a_nRoot, uint32_t) { Put(r, At(r, a_nRoot + kNodeChildren), a_nRoot); },
         "used twice"},
        {"wrong parent", [](std::string& r, uint32_t, uint32_t a_nMesh) { Put(r, a_nMesh + kNodeParent, 4); },
         "tree or parent"},
        {"negative child count",
         [](std::string& r, uint32_t a_nRoot, uint32_t) { Put(r, a_nRoot + kNodeChildren + 4, 0xFFFFFFFFu); },
         "negative count"},
        {"child array past A",
         [](std::string& r, uint32_t a_nRoot, uint32_t) { Put(r, a_nRoot + kNodeChildren + 4, 0x40000000u); },
         "array past the model block"},
        {"controller past its data",
         [](std::string& r, uint32_t, uint32_t a_nMesh) {
             qdv::test::PutU16(r, kHeaderSize + At(r, a_nMesh + kNodeControllers) + 4, 30);
         },
         "controller past its data"},
        // Three columns with the Bezier mark: nine numbers a row, more than the data holds.
        {"Bezier rows past the data",
         [](std::string& r, uint32_t, uint32_t a_nMesh) {
             // 0x13 is the Bezier mark 0x10 plus 3 columns. Each column then takes three numbers,
             // which gives the nine.
             r[kHeaderSize + At(r, a_nMesh + kNodeControllers) + 10] = 0x13;
         },
         "controller past its data"},
        {"face corner past the vertices",
         [](std::string& r, uint32_t, uint32_t a_nMesh) {
             // The quad's vertices are 0 to 3, so 4 is the smallest corner that must be refused.
             qdv::test::PutU16(r, kHeaderSize + At(r, a_nMesh + kMeshFaces) + 26, 4);
         },
         "face corner past the vertices"},
        {"negative vertex count",
         [](std::string& r, uint32_t, uint32_t a_nMesh) {
             // 0x8000 is -32768 as a signed 16-bit number, the lowest there is.
             qdv::test::PutU16(r, kHeaderSize + a_nMesh + kMeshVertexCount, 0x8000);
         },
         "negative vertex count"},
        {"positions past B",
         [](std::string& r, uint32_t, uint32_t a_nMesh) { Put(r, a_nMesh + kMeshPositions, GetU32(r, 8) - 4); },
         "raw array past the raw block"},
        {"vertex count past B",
         [](std::string& r, uint32_t, uint32_t a_nMesh) {
             // 30000 still fits a signed 16-bit number, so it passes the sign check and fails on
             // size: the positions alone would need 360000 bytes.
             qdv::test::PutU16(r, kHeaderSize + a_nMesh + kMeshVertexCount, 30000);
         },
         "raw array past the raw block"},
        {"index array longer than A",
         [](std::string& r, uint32_t, uint32_t a_nMesh) { Put(r, At(r, a_nMesh + kMeshIndexCounts), 0x7FFFFFFFu); },
         "past the model block"},
        {"index past the vertices",
         [](std::string& r, uint32_t, uint32_t a_nMesh) { Put(r, At(r, At(r, a_nMesh + kMeshIndexArrays)) + 8, 9); },
         "index past the vertices"},
        {"raw index past the vertices",
         [](std::string& r, uint32_t, uint32_t a_nMesh) {
             // The mesh field leads to an array in block A, whose first entry is an offset into
             // block B. Block B starts after the header and all of block A, hence the added length
             // from the header. The indices there are 16 bits wide.
             qdv::test::PutU16(r, kHeaderSize + GetU32(r, 4) + At(r, At(r, a_nMesh + kMeshIndexBuffers)), 4);
         },
         "index past the vertices"},
        {"more buffers than lengths",
         [](std::string& r, uint32_t, uint32_t a_nMesh) {
             // Empties the lengths and the index arrays together but leaves the index buffers, so
             // that the mismatch between buffers and lengths is what gets noticed.
             Put(r, a_nMesh + kMeshIndexCounts + 4, 0);
             Put(r, a_nMesh + kMeshIndexArrays + 4, 0);
         },
         "more index buffers than lengths"},
        {"negative leftover count",
         [](std::string& r, uint32_t, uint32_t a_nMesh) { Put(r, a_nMesh + kMeshLeftoverCount, 0xFFFFFFFEu); },
         "negative count"},
        {"texture name without end",
         [](std::string& r, uint32_t, uint32_t a_nMesh) {
             // Fills the field to its last byte, leaving no zero to end the name.
             std::memset(&r[kHeaderSize + a_nMesh + kMeshTextureNames], 'x', MdlNodeTriMesh::kTextureNameSize);
         },
         "name without an end"},
        {"animation count without array",
         [](std::string& r, uint32_t, uint32_t) { Put(r, kModelAnimations, 8), Put(r, kModelAnimations + 4, 3); },
         "animation"},
    };
    for (const DamageCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pWhat);
        std::string l_damaged = l_image;
        r_case.m_pDamage(l_damaged, l_nRoot, l_nMesh);
        EXPECT_EQ(Read(l_damaged), nullptr);
        EXPECT_NE(Log().find(r_case.m_pLog), std::string::npos) << Log();
    }
    // Every truncation of the image, and of its declared blocks, is refused.
    for (size_t l_nLength = 0; l_nLength < l_image.size(); ++l_nLength) {
        // Only the refusal is checked here, as the message depends on where the cut falls. The
        // loop stops one byte short of the full image, which would load.
        EXPECT_EQ(Read(l_image.substr(0, l_nLength)), nullptr) << l_nLength;
    }
    std::string l_shortA = l_image;
    // The bytes are all still present; only the declared lengths shrink. The reader must therefore
    // hold records to the declared block, not to the size of the buffer.
    PutU32(l_shortA, 4, l_nSizeA / 2);
    PutU32(l_shortA, 8, 0);
    EXPECT_EQ(Read(l_shortA), nullptr);
    // Eight bytes of text, too short to hold even the length of block B, which starts at byte 8.
    EXPECT_EQ(Read("MDL text"), nullptr);
}

}  // namespace compiledmodel_test
