/*
 * Checks which arrays a vertex primitive hands to GL, how it packs them into vertex memory and
 * when it fills a block again, and ends with a real draw whose pixels are read back. The fixture
 * builds a node, a part over it and a primitive over the part, in that order, since each needs the
 * one before. Bind then runs while PointerCapture notes the addresses passed to GL in a global
 * list, and the tests compare that list with the request data or with the fake range memory.
 */
#include "lumarin/vertexprimitive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexmemory.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"
#include "testsupport/tempinstall.h"

namespace vertexprimitive_test {

// Vertex memory over ordinary memory, as a driver with the array range would give it.
class FakeRangeGL final : public CVertexMemoryGL {
public:
    // The vector keeps the memory, which is why FreeMemory has nothing to do. A second allocation
    // may move it, so addresses from an earlier one must not be kept.
    void* AllocateMemory(int32_t a_nSize, float, float, float) override
    {
        m_memory.assign(static_cast<size_t>(a_nSize), 0);
        return m_memory.data();
    }
    void FreeMemory(void*) override {}
    void VertexArrayRange(int32_t, void*) override {}
    void SetArrayRangeState(bool) override {}
    // Counting before returning makes the first fence 1, so a new fence is not mistaken for zero.
    uint32_t GenFence() override { return ++m_nFences; }
    void DeleteFence(uint32_t) override {}
    void SetFence(uint32_t) override {}
    void FinishFence(uint32_t) override {}
    void UnlockArrays() override {}

    std::vector<uint8_t> m_memory;
    uint32_t m_nFences = 0;
};

// The addresses handed to GL's pointer entries, by array ("texcoord1" is client unit 1).
struct PointerCall {
    std::string m_sArray;
    const void* m_pPointer;
};
// Kept in call order, because the tests compare by index as well as by name.
std::vector<PointerCall> g_pointers;
// glTexCoordPointer does not say which unit it sets, so the last unit selected is remembered here.
int g_nClientUnit = 0;

// The capturing entries record and do not pass the call on, so nothing can be drawn from these
// pointers while a capture is alive.
void CaptureVertex(GLint, GLenum, GLsizei, const void* a_pPointer) { g_pointers.push_back({"vertex", a_pPointer}); }
void CaptureColour(GLint, GLenum, GLsizei, const void* a_pPointer) { g_pointers.push_back({"colour", a_pPointer}); }
void CaptureNormal(GLenum, GLsizei, const void* a_pPointer) { g_pointers.push_back({"normal", a_pPointer}); }
void CaptureTexCoord(GLint, GLenum, GLsizei, const void* a_pPointer)
{
    g_pointers.push_back({"texcoord" + std::to_string(g_nClientUnit), a_pPointer});
}
void CaptureAttribute(GLuint a_nIndex, GLint, GLenum, GLsizei, const void* a_pPointer)
{
    g_pointers.push_back({"attribute" + std::to_string(a_nIndex), a_pPointer});
}
// GL numbers the units in sequence: GL_TEXTURE1_ARB minus GL_TEXTURE0_ARB gives 1, and the next
// pointer is filed as "texcoord1".
void CaptureClientUnit(GLenum a_nUnit) { g_nClientUnit = static_cast<int>(a_nUnit - GL_TEXTURE0_ARB); }

// Puts the capturing entries into the driver's table, behind the recorder, for its lifetime.
class PointerCapture {
public:
    // The whole table is copied before any entry is replaced. Clearing the list here means each
    // capture starts empty, and what it collected stays readable until the next one is made.
    PointerCapture() : m_saved(qdv::gl::DriverDispatch())
    {
        g_pointers.clear();
        g_nClientUnit = 0;
        qdv::gl::Dispatch& r_driver = qdv::gl::DriverDispatch();
        r_driver.glVertexPointer = &CaptureVertex;
        r_driver.glColorPointer = &CaptureColour;
        r_driver.glNormalPointer = &CaptureNormal;
        r_driver.glTexCoordPointer = &CaptureTexCoord;
        r_driver.glVertexAttribPointerNV = &CaptureAttribute;
        r_driver.glClientActiveTextureARB = &CaptureClientUnit;
    }
    ~PointerCapture() { qdv::gl::DriverDispatch() = m_saved; }
    // A copy would put the saved table back a second time, at a moment when other entries may be
    // in place.
    PointerCapture(const PointerCapture&) = delete;
    PointerCapture& operator=(const PointerCapture&) = delete;

private:
    qdv::gl::Dispatch m_saved;
};

// Names alone, so that a test can check presence and order in one comparison.
std::vector<std::string> Arrays()
{
    std::vector<std::string> l_arrays;
    for (const PointerCall& l_call : g_pointers) {
        l_arrays.push_back(l_call.m_sArray);
    }
    return l_arrays;
}

const char* const kMultitexture = "GL_ARB_multitexture GL_NV_vertex_program";

enum class Kind { kFlat, kSkinned, kDangly, kAnim };

// A mesh node of n vertices with positions, normals and texture sets, each array filled with
// its own pattern, and a part over it.
class VertexPrimitiveTest : public ::testing::Test {
protected:
    // The log goes to a temporary place and the live requests are counted before any node exists;
    // TearDown compares against both.
    void SetUp() override
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_nLiveRequests = RequestPool().LiveRequests();
        Extensions(kMultitexture);
    }
    void TearDown() override
    {
        // The part goes before the node it was built over.
        m_pPart.reset();
        MdlNode::Delete(m_pNode);
        m_pNode = nullptr;
        // Vertex memory must let go of m_range, which dies with the fixture.
        VertexMemory().SetGL(nullptr, 0, 0);
        VertexMemory().m_bUseVertexMemory = 1;
        ResetGLCapabilities();
        ResetEngineSwitches();
        // The arrays of node, part and primitive must all have been given back by now, so a leaked
        // copy shows here.
        EXPECT_EQ(RequestPool().LiveRequests(), m_nLiveRequests);
        // Read before the path is set back, and expected empty: a test that logs an error fails
        // even if its own checks pass.
        EXPECT_EQ(m_install.ReadFile("LM_ERROR.LOG"), "");
        SetLumErrorLogPath("LM_ERROR.LOG");
    }
    // The string must be in the recorder before detection reads it. The calls made by detection
    // are cleared afterwards, so a test sees just its own.
    void Extensions(const char* a_pList)
    {
        ResetGLCapabilities();
        ResetEngineSwitches();
        m_recorder.SetString(GL_EXTENSIONS, a_pList);
        DetectGLExtensions();
        m_recorder.Clear();
    }
    // Byte i is seed + 3i modulo 256: seed 200 gives 200, 203 and so on, and byte 19 wraps to 1.
    // Two patterns with different seeds differ at every index, so a comparison with the wrong
    // array fails from its first byte. The caller takes over the handle.
    static RequestHandle Pattern(int32_t a_nBytes, uint8_t a_nSeed)
    {
        RequestHandle l_nHandle = kNoRequest;
        RequestPoolAllocate(1, a_nBytes, 66, 0, l_nHandle);
        auto* l_pData = static_cast<uint8_t*>(RequestPoolGetData(l_nHandle, 0));
        for (int32_t i = 0; i < a_nBytes; ++i) {
            l_pData[i] = static_cast<uint8_t>(a_nSeed + i * 3);
        }
        return l_nHandle;
    }
    // Used for contents and for addresses: without vertex memory, GL is expected to get exactly
    // this address.
    static const uint8_t* Data(RequestHandle a_nHandle)
    {
        return static_cast<const uint8_t*>(RequestPool().GetData(a_nHandle));
    }
    MdlNodeTriMesh* MakeNode(Kind a_eKind, int16_t a_nVertices, int16_t a_nSets)
    {
        MdlNodeTriMesh* l_pNode = nullptr;
        switch (a_eKind) {
        case Kind::kSkinned: {
            MdlNodeSkin* l_pSkin = new MdlNodeSkin("skin");
            // Per vertex the first skin buffer takes 16 bytes and the second 8, which together are
            // the six extra words in a skin's vertex size.
            if (a_nVertices > 0) {
                l_pSkin->m_aSkinBuffers[0] = Pattern(a_nVertices * 16, 90);
                l_pSkin->m_aSkinBuffers[1] = Pattern(a_nVertices * 8, 110);
            }
            l_pNode = l_pSkin;
            break;
        }
        case Kind::kDangly:
            l_pNode = new MdlNodeDanglyMesh("dangly");
            break;
        case Kind::kAnim:
            l_pNode = new MdlNodeAnimMesh("anim");
            break;
        default:
            l_pNode = new MdlNodeTriMesh("mesh");
            break;
        }
        l_pNode->m_nVertexCount = a_nVertices;
        l_pNode->m_nTextureSetCount = a_nSets;
        // With no vertices the buffers stay unset, while the set count keeps the number asked for.
        // The tests of empty nodes rely on that.
        if (a_nVertices > 0) {
            l_pNode->m_nVertexBuffer = Pattern(a_nVertices * 12, 10);
            l_pNode->m_nNormalBuffer = Pattern(a_nVertices * 12, 30);
            for (int16_t i = 0; i < a_nSets; ++i) {
                // Seeds run 50, 60, 70, 80 for four sets, apart from those of positions, normals
                // and skin data.
                l_pNode->m_aTextureBuffers[i] = Pattern(a_nVertices * 8, static_cast<uint8_t>(50 + 10 * i));
            }
        }
        // The old pointer is overwritten without a delete, so a test that builds a second node
        // must call TearDownPart first.
        m_pNode = l_pNode;
        return l_pNode;
    }
    // The casts hold because MakeNode has just built the node for the same kind. MakePrimitive
    // must be given that kind too.
    PartTriMesh* MakePart(Kind a_eKind, int16_t a_nVertices, int16_t a_nSets, bool a_bColours = false)
    {
        MdlNodeTriMesh* l_pNode = MakeNode(a_eKind, a_nVertices, a_nSets);
        switch (a_eKind) {
        case Kind::kSkinned:
            m_pPart = std::make_unique<PartSkin>(static_cast<MdlNodeSkin*>(l_pNode));
            break;
        case Kind::kDangly:
            m_pPart = std::make_unique<PartDanglyMesh>(static_cast<MdlNodeDanglyMesh*>(l_pNode));
            break;
        case Kind::kAnim:
            m_pPart = std::make_unique<PartAnimMesh>(static_cast<MdlNodeAnimMesh*>(l_pNode));
            break;
        default:
            m_pPart = std::make_unique<PartTriMesh>(l_pNode);
            break;
        }
        // Colours belong to the part and not to the node, at four bytes a vertex. The handle and
        // the flag are set together; the drawing test later clears the flag alone.
        if (a_bColours) {
            m_pPart->m_nVertexColors = Pattern(a_nVertices * 4, 200);
            m_pPart->m_nHasVertexColors = 1;
        }
        return m_pPart.get();
    }
    // The primitive is stored in the part and nothing here deletes it, so its release rests with
    // the part. Set the part's object or tile before this call where the vertex size is to reflect
    // it.
    VertexPrimitive* MakePrimitive(Kind a_eKind)
    {
        PartTriMesh* l_pPart = m_pPart.get();
        switch (a_eKind) {
        case Kind::kSkinned:
            l_pPart->m_pVertexPrimitive = new VertexPrimitiveSkinned(l_pPart);
            break;
        case Kind::kDangly:
            l_pPart->m_pVertexPrimitive = new VertexPrimitiveDangly(l_pPart);
            break;
        case Kind::kAnim:
            l_pPart->m_pVertexPrimitive = new VertexPrimitiveAnim(l_pPart);
            break;
        default:
            l_pPart->m_pVertexPrimitive = new VertexPrimitiveFlat(l_pPart);
            break;
        }
        return l_pPart->m_pVertexPrimitive;
    }
    // For tests that build several parts in turn. The node pointer is nulled so that TearDown does
    // not delete it again.
    void TearDownPart()
    {
        m_pPart.reset();
        MdlNode::Delete(m_pNode);
        m_pNode = nullptr;
    }
    // Call this before Bind: from then on arrays are packed into the memory of m_range instead of
    // being drawn from the requests.
    void UseVertexMemory()
    {
        VertexMemory().SetGL(&m_range, 1, 0);
        ASSERT_EQ(VertexMemory().SetVertexMemorySize(20 * 1024), 1);
    }
    // Asked for at each use, since the vector's address is known only after the size has been set.
    uint8_t* MemoryStart() { return m_range.m_memory.data(); }

    qdv::test::TempInstall m_install;
    qdv::test::GLRecorder m_recorder;
    FakeRangeGL m_range;
    MdlNodeTriMesh* m_pNode = nullptr;
    std::unique_ptr<PartTriMesh> m_pPart;
    int32_t m_nLiveRequests = 0;
};

TEST_F(VertexPrimitiveTest, VertexSizeCountsColourWordTextureSetsAndSkinData)
{
    struct Case {
        const char* m_pWhat;
        Kind m_eKind;
        int16_t m_nVertices;
        int16_t m_nSets;
        int m_nPlace;  // 0 static geometry, 1 on an owned tile, 2 on an object of no tile model
        // Counted in words of four bytes: three for the position, three for the normal, two per
        // texture set, one for colours and six for skin data. Static geometry with two sets gives
        // 3 + 3 + 4 + 1 = 11, and a skin with one set and no colours gives 3 + 3 + 2 + 6 = 14.
        // Without vertices the size is 1, whatever the sets or skin data.
        int32_t m_nSize;
    };
    const Case l_aCases[] = {
        {"trimesh of static geometry with two sets", Kind::kFlat, 4, 2, 0, 11},
        {"skin of an owned tile with one set", Kind::kSkinned, 4, 1, 1, 14},
        {"skin of an object with one set", Kind::kSkinned, 4, 1, 2, 14},
        {"dangly mesh of an object without sets", Kind::kDangly, 4, 0, 2, 6},
        {"animated mesh of static geometry with four sets", Kind::kAnim, 4, 4, 0, 15},
        {"node without vertices", Kind::kFlat, 0, 2, 0, 1},
        {"skin without vertices", Kind::kSkinned, 0, 1, 2, 1},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pWhat);
        PartTriMesh* l_pPart = MakePart(l_case.m_eKind, l_case.m_nVertices, l_case.m_nSets, l_case.m_nPlace == 0);
        TileData l_tile;
        Gob l_object;
        int l_nTileOwner = 0;
        if (l_case.m_nPlace == 1) {
            l_tile.m_pOwner = &l_nTileOwner;
            l_pPart->m_pTileData = &l_tile;
        } else if (l_case.m_nPlace == 2) {
            l_pPart->m_pObject = &l_object;
        }
        const VertexPrimitive* l_pPrimitive = MakePrimitive(l_case.m_eKind);
        EXPECT_EQ(l_pPrimitive->m_nVertexSize, l_case.m_nSize);
        // Dangly and animated meshes change their vertices, so they are not static; a skin is,
        // because its stored arrays stay the same.
        EXPECT_EQ(l_pPrimitive->m_nStatic, l_case.m_eKind == Kind::kDangly || l_case.m_eKind == Kind::kAnim ? 0 : 1);
        // The tile and the object are locals of this round, so the part is detached before it is
        // destroyed.
        l_pPart->m_pTileData = nullptr;
        l_pPart->m_pObject = nullptr;
        TearDownPart();
    }
}

TEST_F(VertexPrimitiveTest, SourceArraysPointAtTheNodeOrTheBakedArraysAndColoursStayOffUnderALightRestriction)
{
    PartTriMesh* l_pPart = MakePart(Kind::kFlat, 3, 2, true);
    VertexPrimitive* l_pPrimitive = MakePrimitive(Kind::kFlat);
    {
        PointerCapture l_capture;
        EXPECT_EQ(l_pPrimitive->Bind(), 1);
        // Texture sets come highest first, which leaves client unit 0 selected at the end.
        EXPECT_EQ(Arrays(), (std::vector<std::string>{"colour", "texcoord1", "texcoord0", "normal", "vertex"}));
        const RequestHandle l_aSources[5] = {l_pPart->m_nVertexColors, m_pNode->m_aTextureBuffers[1],
                                             m_pNode->m_aTextureBuffers[0], m_pNode->m_nNormalBuffer,
                                             m_pNode->m_nVertexBuffer};
        // The loop is also bounded by the list's size, since the failed comparison above would not
        // stop the test.
        for (size_t i = 0; i < 5 && i < g_pointers.size(); ++i) {
            EXPECT_EQ(g_pointers[i].m_pPointer, Data(l_aSources[i])) << g_pointers[i].m_sArray;
        }
    }
    // Neither the normal nor the vertex array is among them, which is why the drawing test enables
    // the vertex array itself.
    EXPECT_EQ(m_recorder.CallsOf("glEnableClientState").size(), 2u);  // colours, then texture coordinates
    EXPECT_EQ(m_recorder.CallsOf("glEnableClientState")[0].m_args[0], GL_COLOR_ARRAY);

    // Baked world-space arrays of static geometry take the place of the node's.
    l_pPart->m_nBakedPositions = Pattern(36, 1);
    l_pPart->m_nBakedNormals = Pattern(36, 2);
    l_pPart->m_nBakedTexCoords = Pattern(24, 3);
    Scene l_scene("room");
    Gob l_restricted;
    // The light is restricted to an object the part does not belong to; the part has none at all.
    l_scene.SetLightRestriction(&l_restricted);
    m_recorder.Clear();
    {
        PointerCapture l_capture;
        EXPECT_EQ(l_pPrimitive->Bind(), 1);
        // The colour pointer is still passed, so five entries remain. What changes under the
        // restriction is whether the colour array is enabled.
        ASSERT_EQ(g_pointers.size(), 5u);
        // The single baked texture array replaces set 0, which is third in the order; set 1 is not
        // checked here.
        EXPECT_EQ(g_pointers[2].m_pPointer, Data(l_pPart->m_nBakedTexCoords));
        EXPECT_EQ(g_pointers[3].m_pPointer, Data(l_pPart->m_nBakedNormals));
        EXPECT_EQ(g_pointers[4].m_pPointer, Data(l_pPart->m_nBakedPositions));
    }
    ASSERT_FALSE(m_recorder.CallsOf("glDisableClientState").empty());
    EXPECT_EQ(m_recorder.CallsOf("glDisableClientState")[0].m_args[0], GL_COLOR_ARRAY);
    for (const qdv::test::GLCall& l_call : m_recorder.CallsOf("glEnableClientState")) {
        EXPECT_NE(l_call.m_args[0], GL_COLOR_ARRAY);
    }
    // Lifted for the next Bind, and because l_restricted dies before the scene that points to it.
    l_scene.SetLightRestriction(nullptr);

    // A part of an object draws the node's arrays even with baked ones.
    Gob l_object;
    l_pPart->m_pObject = &l_object;
    {
        PointerCapture l_capture;
        l_pPrimitive->Bind();
        ASSERT_EQ(g_pointers.size(), 5u);
        EXPECT_EQ(g_pointers[4].m_pPointer, Data(m_pNode->m_nVertexBuffer));
    }
    // The object dies at the end of the test, before TearDown destroys the part.
    l_pPart->m_pObject = nullptr;
}

TEST_F(VertexPrimitiveTest, DanglyAndAnimatedPrimitivesDrawTheirOwnCopiesAndSkinsAddTheirWeights)
{
    struct Case {
        const char* m_pWhat;
        Kind m_eKind;
        std::vector<std::string> m_arrays;
    };
    const Case l_aCases[] = {
        {"dangly", Kind::kDangly, {"texcoord0", "normal", "vertex"}},
        {"anim", Kind::kAnim, {"texcoord0", "normal", "vertex"}},
        {"skinned", Kind::kSkinned, {"texcoord0", "normal", "vertex", "attribute1", "attribute4"}},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pWhat);
        MakePart(l_case.m_eKind, 3, 1);
        VertexPrimitive* l_pPrimitive = MakePrimitive(l_case.m_eKind);
        // These defaults hold for the skin, which draws the node's arrays. A dangly primitive
        // replaces the positions, an animated one the positions and the texture coordinates.
        RequestHandle l_nPositions = m_pNode->m_nVertexBuffer;
        RequestHandle l_nTexCoords = m_pNode->m_aTextureBuffers[0];
        if (VertexPrimitiveDangly* l_pDangly = l_pPrimitive->AsDangly()) {
            l_nPositions = l_pDangly->m_nPositions;
            // One state per vertex, each starting at zero; the last one is looked at.
            EXPECT_EQ(l_pDangly->m_dangleState.Num(), 3);
            EXPECT_EQ(l_pDangly->m_dangleState[2], (Vector{0.0f, 0.0f, 0.0f}));
        } else if (VertexPrimitiveAnim* l_pAnim = l_pPrimitive->AsAnim()) {
            l_nPositions = l_pAnim->m_nPositions;
            l_nTexCoords = l_pAnim->m_nTexCoords;
        }
        // Own copies start as the node's values.
        ASSERT_NE(l_nPositions, kNoRequest);
        EXPECT_EQ(std::memcmp(Data(l_nPositions), Data(m_pNode->m_nVertexBuffer), 36), 0);
        EXPECT_EQ(std::memcmp(Data(l_nTexCoords), Data(m_pNode->m_aTextureBuffers[0]), 24), 0);

        PointerCapture l_capture;
        EXPECT_EQ(l_pPrimitive->Bind(), 1);
        // The part was made without colours, so no colour pointer comes first.
        EXPECT_EQ(Arrays(), l_case.m_arrays);
        ASSERT_GE(g_pointers.size(), 3u);
        // Index 0 is the texture set and index 2 the positions, in each of the three cases.
        EXPECT_EQ(g_pointers[0].m_pPointer, Data(l_nTexCoords));
        EXPECT_EQ(g_pointers[2].m_pPointer, Data(l_nPositions));
        TearDownPart();
    }
}

TEST_F(VertexPrimitiveTest, ANodeWithoutVerticesBindsNothing)
{
    MakePart(Kind::kFlat, 0, 1, false);
    VertexPrimitive* l_pPrimitive = MakePrimitive(Kind::kFlat);
    EXPECT_EQ(l_pPrimitive->Bind(), 0);
    // SetUp cleared the recorder, so this covers building the primitive as well as binding it.
    EXPECT_TRUE(m_recorder.Calls().empty()) << m_recorder.Text();
}

// Offsets of the packed arrays of a flat primitive with colours and two sets of n vertices.
struct PackedArray {
    const char* m_pArray;
    size_t m_nOffsetPerVertex;
    size_t m_nBytesPerVertex;
};
// The arrays lie whole, one after another, not interleaved. Each offset is the sum of the sizes
// before it: 4 + 8 + 8 + 12 = 32 for positions, and 32 + 12 = 44 bytes are the 11 words of the
// vertex size. With five vertices the normals start at byte 100 and the positions at byte 160.
const PackedArray kPackedFlat[5] = {
    {"colour", 0, 4}, {"texcoord1", 4, 8}, {"texcoord0", 12, 8}, {"normal", 20, 12}, {"vertex", 32, 12}};

TEST_F(VertexPrimitiveTest, APackedBlockHoldsTheArraysInLayoutOrderAndIsReusedUntilInvalidated)
{
    UseVertexMemory();
    constexpr int32_t n = 5;
    PartTriMesh* l_pPart = MakePart(Kind::kFlat, n, 2, true);
    VertexPrimitive* l_pPrimitive = MakePrimitive(Kind::kFlat);
    ASSERT_EQ(l_pPrimitive->m_nVertexSize, 11);
    const RequestHandle l_aSources[5] = {l_pPart->m_nVertexColors, m_pNode->m_aTextureBuffers[1],
                                         m_pNode->m_aTextureBuffers[0], m_pNode->m_nNormalBuffer,
                                         m_pNode->m_nVertexBuffer};
    // Compares with the sources as they are now, so it holds only right after a fill. It also
    // takes the block to be the first in the memory.
    auto l_checkBlock = [&]() {
        for (size_t i = 0; i < 5; ++i) {
            const PackedArray& l_array = kPackedFlat[i];
            EXPECT_EQ(std::memcmp(MemoryStart() + l_array.m_nOffsetPerVertex * n, Data(l_aSources[i]),
                                  l_array.m_nBytesPerVertex * n),
                      0)
                << l_array.m_pArray;
        }
    };
    auto l_checkPointers = [&]() {
        ASSERT_EQ(g_pointers.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(g_pointers[i].m_sArray, kPackedFlat[i].m_pArray);
            EXPECT_EQ(g_pointers[i].m_pPointer, MemoryStart() + kPackedFlat[i].m_nOffsetPerVertex * n);
        }
    };
    {
        PointerCapture l_capture;
        EXPECT_EQ(l_pPrimitive->Bind(), 1);
        // Tells of the last Bind: 0 if the block had to be filled, 1 if it was found filled.
        EXPECT_EQ(IsVertexArrayBlockCached(), 0);
        l_checkPointers();
        l_checkBlock();
    }
    // Ends the frame, so that the next Bind counts as a new one.
    FlushVertexMemory(1);

    // The next frame finds the block and points at it without copying.
    std::memset(RequestPoolGetData(m_pNode->m_nVertexBuffer, 0), 0x77, n * 12);
    {
        PointerCapture l_capture;
        EXPECT_EQ(l_pPrimitive->Bind(), 1);
        EXPECT_EQ(IsVertexArrayBlockCached(), 1);
        l_checkPointers();
        // Byte 160 is the first of the positions. It was copied as 10, the seed, and would be 0x77
        // had the changed source been copied again.
        EXPECT_NE(MemoryStart()[32 * n], 0x77);
    }
    FlushVertexMemory(1);

    // Invalidated: the same block is filled again, once.
    l_pPrimitive->Invalidate();
    {
        PointerCapture l_capture;
        l_pPrimitive->Bind();
        EXPECT_EQ(IsVertexArrayBlockCached(), 0);
        l_checkPointers();
        l_checkBlock();
    }
    // The fill used up the request for a refill; otherwise the next Bind would copy again.
    EXPECT_EQ(l_pPrimitive->m_nRefill, 0);
    FlushVertexMemory(1);
    l_pPrimitive->Bind();
    EXPECT_EQ(IsVertexArrayBlockCached(), 1);
    FlushVertexMemory(1);

    // A reset cache forgets the block: a new one is taken and filled.
    l_pPrimitive->ResetCache();
    l_pPrimitive->Bind();
    // No addresses are checked here, since the new block need not lie where the old one did.
    EXPECT_EQ(IsVertexArrayBlockCached(), 0);
    EXPECT_NE(GetPrimitiveRecordCacheId(l_pPrimitive->m_nCacheEntry), 0);
    FlushVertexMemory(1);
}

TEST_F(VertexPrimitiveTest, AnimatedPrimitivesAreRefilledAtEveryBindAndSkinsPackTheirWeightsLast)
{
    UseVertexMemory();
    constexpr int32_t n = 4;
    MakePart(Kind::kAnim, n, 1);
    VertexPrimitive* l_pAnim = MakePrimitive(Kind::kAnim);
    // The first Bind has to fill in any case; the second shows that an animated primitive does not
    // reuse its block, even without Invalidate.
    for (int l_nFrame = 0; l_nFrame < 2; ++l_nFrame) {
        l_pAnim->Bind();
        EXPECT_EQ(IsVertexArrayBlockCached(), 0);
        FlushVertexMemory(1);
    }
    TearDownPart();

    // A skin of an object: no colour word.
    Gob l_object;
    // The object is set before the primitive is made, so that the size of 14 words has no colour
    // word in it.
    MakePart(Kind::kSkinned, n, 1)->m_pObject = &l_object;
    VertexPrimitive* l_pSkin = MakePrimitive(Kind::kSkinned);
    ASSERT_EQ(l_pSkin->m_nVertexSize, 14);
    l_pSkin->Bind();
    FlushVertexMemory(1);
    // Made after the first Bind, so the list holds just the pointers of the second, which finds
    // its block filled.
    PointerCapture l_capture;
    l_pSkin->Bind();
    ASSERT_EQ(IsVertexArrayBlockCached(), 1);
    ASSERT_EQ(Arrays(), (std::vector<std::string>{"texcoord0", "normal", "vertex", "attribute1", "attribute4"}));
    // The skin's block follows the animated mesh's in the first partition.
    const auto* l_pBlock = static_cast<const uint8_t*>(g_pointers[0].m_pPointer);
    // The skin needs 14 words for each of 4 vertices, 224 bytes in all, and starts 1024 bytes in,
    // behind the block taken earlier.
    EXPECT_EQ(l_pBlock, MemoryStart() + 1024);
    // Running sums again: 8 for texture coordinates, 12 for normals, 12 for positions, 16 for the
    // first skin buffer. With four vertices attribute1 starts at byte 128 of the block and
    // attribute4 at byte 192.
    const size_t l_aOffsets[5] = {0, 8, 20, 32, 48};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(g_pointers[i].m_pPointer, l_pBlock + l_aOffsets[i] * n) << g_pointers[i].m_sArray;
    }
    const MdlNodeSkin* l_pSkinNode = m_pNode->AsSkin();
    EXPECT_EQ(std::memcmp(l_pBlock + 32 * n, Data(l_pSkinNode->m_aSkinBuffers[0]), 16 * n), 0);
    EXPECT_EQ(std::memcmp(l_pBlock + 48 * n, Data(l_pSkinNode->m_aSkinBuffers[1]), 8 * n), 0);
    FlushVertexMemory(1);
    // The object is a local and would be gone when TearDown destroys the part.
    m_pPart->m_pObject = nullptr;
}

TEST_F(VertexPrimitiveTest, AFlatPrimitivesArraysDrawTheTriangleTheyHold)
{
    constexpr int kSize = 32;
    qdv::test::OffscreenGL l_gl(kSize, kSize);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    // The extension list of SetUp is replaced by one with buffer objects and compiled arrays, and
    // the backends are connected after detection has read it.
    ResetGLCapabilities();
    m_recorder.SetString(GL_EXTENSIONS, "GL_ARB_vertex_buffer_object GL_EXT_compiled_vertex_array");
    DetectGLExtensions();
    ConnectGLBackends();
    qdv::gl::Dispatch& l_dispatch = qdv::gl::GL();
    l_dispatch.glViewport(0, 0, kSize, kSize);
    // Without lighting and texturing a pixel shows the plain vertex colour.
    l_dispatch.glDisable(GL_LIGHTING);
    l_dispatch.glDisable(GL_TEXTURE_2D);
    l_dispatch.glClearColor(0, 0, 0, 1);
    l_dispatch.glClear(GL_COLOR_BUFFER_BIT);

    // A red triangle over the lower left half of the view.
    PartTriMesh* l_pPart = MakePart(Kind::kFlat, 3, 0, true);
    // Given directly in the view's range of -1 to 1: the long side runs from the lower right to
    // the upper left corner.
    const float l_aPositions[9] = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f};
    std::memcpy(RequestPoolGetData(m_pNode->m_nVertexBuffer, 0), l_aPositions, sizeof(l_aPositions));
    auto* l_pColours = static_cast<uint8_t*>(RequestPoolGetData(l_pPart->m_nVertexColors, 0));
    for (int i = 0; i < 3; ++i) {
        const uint8_t l_aRed[4] = {255, 0, 0, 255};
        std::memcpy(l_pColours + i * 4, l_aRed, 4);
    }
    VertexPrimitive* l_pPrimitive = MakePrimitive(Kind::kFlat);
    // Compiled arrays lock a primitive with client arrays (GL buffers switched off) and unlock it
    // after the draw; one whose arrays all live in GL buffers (its colours too) is neither locked
    // nor unlocked.
    const auto DrawCounting = [&](unsigned long long& r_nLocks, unsigned long long& r_nUnlocks) {
        qdv::gl::CountCalls(true);
        const unsigned long long l_nLocks = qdv::gl::CountedCallsOf(qdv::gl::kEntry_glLockArraysEXT);
        const unsigned long long l_nUnlocks = qdv::gl::CountedCallsOf(qdv::gl::kEntry_glUnlockArraysEXT);
        EXPECT_EQ(l_pPrimitive->Bind(), 1);
        qdv::gl::GL().glEnableClientState(GL_VERTEX_ARRAY);
        EXPECT_EQ(DrawRequestArrays(kPrimTriangles, 3, 0), 1);
        FlushVertexMemory(1);
        r_nLocks = qdv::gl::CountedCallsOf(qdv::gl::kEntry_glLockArraysEXT) - l_nLocks;
        r_nUnlocks = qdv::gl::CountedCallsOf(qdv::gl::kEntry_glUnlockArraysEXT) - l_nUnlocks;
        qdv::gl::CountCalls(false);
    };
    unsigned long long l_nLocks = 0;
    unsigned long long l_nUnlocks = 0;
    // Off for the first draw alone; the two later draws run with buffers on.
    SetStaticArrayBuffers(0);
    DrawCounting(l_nLocks, l_nUnlocks);
    SetStaticArrayBuffers(1);
    EXPECT_EQ(l_nLocks, 1u);
    EXPECT_EQ(l_nUnlocks, 1u);
    // Client state outlives a draw, so it is switched off for the next one to start alike.
    l_dispatch.glDisableClientState(GL_VERTEX_ARRAY);
    l_dispatch.glDisableClientState(GL_COLOR_ARRAY);
    l_dispatch.glFinish();

    // Rows count from the top, so (4, 27) is near the lower left corner, at about -0.72 on both
    // axes and inside the triangle. (27, 4) is its mirror image outside. Red stands in the highest
    // byte and alpha in the lowest.
    EXPECT_EQ(l_gl.Pixel(4, kSize - 5), 0xFF0000FFu) << "inside, near the lower left corner";
    EXPECT_EQ(l_gl.Pixel(kSize - 5, 4), 0x000000FFu) << "outside, near the upper right corner";

    l_dispatch.glClear(GL_COLOR_BUFFER_BIT);
    DrawCounting(l_nLocks, l_nUnlocks);
    EXPECT_EQ(l_nLocks, 0u);
    EXPECT_EQ(l_nUnlocks, 0u);
    // Needed after the draws made with static buffers on, before the client arrays are switched
    // off.
    EndStaticArrays();
    l_dispatch.glDisableClientState(GL_VERTEX_ARRAY);
    l_dispatch.glDisableClientState(GL_COLOR_ARRAY);
    l_dispatch.glFinish();
    EXPECT_EQ(l_gl.Pixel(4, kSize - 5), 0xFF0000FFu) << "the colours drawn from their buffer";

    // The colour data stays and just the flag is cleared, so the primitive must fall back on GL's
    // current colour. Green in the pixel shows that the red array was not used.
    l_pPart->m_nHasVertexColors = 0;
    l_dispatch.glClear(GL_COLOR_BUFFER_BIT);
    l_dispatch.glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    DrawCounting(l_nLocks, l_nUnlocks);
    EXPECT_EQ(l_nLocks, 0u);
    EXPECT_EQ(l_nUnlocks, 0u);
    EndStaticArrays();
    l_dispatch.glDisableClientState(GL_VERTEX_ARRAY);
    l_dispatch.glFinish();
    // The test has not read the error before, so this also speaks for the earlier draws.
    EXPECT_EQ(l_dispatch.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(l_gl.Pixel(4, kSize - 5), 0x00FF00FFu) << "drawn from the buffers alone";
    l_pPart->m_nHasVertexColors = 1;
}

}  // namespace vertexprimitive_test
