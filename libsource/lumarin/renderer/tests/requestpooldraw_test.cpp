/*
 * Checks the helpers that draw from pool requests. Small builders lay out vertex bytes, the
 * fixture copies them into system requests, and a draw helper is then judged by its return value,
 * the log, and either the recorded GL calls or the pixels of an offscreen context. The recorder
 * shows exact call order but hides addresses as "ptr", so the pixel tests cover what depends on
 * where a pointer leads. The request pool and the vertex memory are shared by the whole process,
 * which is why the fixture releases its handles and resets the vertex memory after each test.
 */
#include "lumarin/requestpooldraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lumarin/vertexarrays.h"
#include "lumarin/vertexmemory.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"
#include "testsupport/tempinstall.h"

namespace requestpooldraw_test {

// Copies each float in the machine's own byte order, which is how it is read back when drawn.
// Going through memcpy avoids any demand on alignment, since records mix floats with single bytes.
void PutFloats(std::vector<uint8_t>& r_bytes, std::initializer_list<float> a_values)
{
    for (const float l_fValue : a_values) {
        uint8_t l_aBytes[4];
        std::memcpy(l_aBytes, &l_fValue, 4);
        r_bytes.insert(r_bytes.end(), l_aBytes, l_aBytes + 4);
    }
}

// 24-byte record: u, v, colour, position.
void Put24(std::vector<uint8_t>& r_bytes, float u, float v, std::initializer_list<uint8_t> a_colour, float x, float y,
           float z)
{
    // Texture coordinates take bytes 0 to 7, the colour 8 to 11 and the position 12 to 23. The
    // colour list must hold exactly four values; any other count would shift the position and
    // every record after it.
    PutFloats(r_bytes, {u, v});
    r_bytes.insert(r_bytes.end(), a_colour);
    PutFloats(r_bytes, {x, y, z});
}

// 16-byte record: position, colour.
void Put16(std::vector<uint8_t>& r_bytes, float x, float y, float z, std::initializer_list<uint8_t> a_colour)
{
    // Here the position comes first, in bytes 0 to 11, and the colour fills bytes 12 to 15. The
    // colour again needs exactly four values.
    PutFloats(r_bytes, {x, y, z});
    r_bytes.insert(r_bytes.end(), a_colour);
}

// Vertex memory with the range extensions over ordinary memory; counts the fences set.
class FencedRangeGL : public CVertexMemoryGL {
public:
    // The block starts out zeroed, which lets a test recognise a partition nothing was copied
    // into. Addresses and offsets into m_memory hold until the next call.
    void* AllocateMemory(int32_t a_nSize, float, float, float) override
    {
        m_memory.assign(static_cast<size_t>(a_nSize), 0);
        return m_memory.data();
    }
    void FreeMemory(void*) override {}
    void VertexArrayRange(int32_t, void*) override {}
    void SetArrayRangeState(bool) override {}
    // Names count up from 1. Making a fence and setting it are counted separately, because only
    // m_nFencesSet tells that a draw was actually fenced.
    uint32_t GenFence() override { return ++m_nFences; }
    void DeleteFence(uint32_t) override {}
    void SetFence(uint32_t) override { ++m_nFencesSet; }
    void FinishFence(uint32_t) override {}
    void UnlockArrays() override {}

    std::vector<uint8_t> m_memory;
    uint32_t m_nFences = 0;
    int m_nFencesSet = 0;
};

class RequestPoolDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
    }
    void TearDown() override
    {
        // Requests are freed while the log is still open. A test may already have released one of
        // them; that second free is refused with a log line, provided its slot has not been handed
        // out again in the meantime.
        for (const RequestHandle l_nHandle : m_handles) {
            RequestPoolFreeChecked(l_nHandle);
        }
        // Both settings live in the shared vertex memory, so a test that attaches a fake or
        // switches the use off would otherwise affect the tests after it.
        VertexMemory().SetGL(nullptr, 0, 0);
        VertexMemory().m_bUseVertexMemory = 1;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    std::string Log()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    // A system request holding the bytes, released after the test.
    RequestHandle Request(const std::vector<uint8_t>& a_bytes)
    {
        RequestHandle l_nHandle = kNoRequest;
        // The leading 1 asks for system memory, so the request is an ordinary one even if object
        // buffers are switched on. The handle comes back through the last argument.
        RequestPoolAllocate(1, static_cast<int32_t>(a_bytes.size()), 0, 0, l_nHandle);
        std::memcpy(RequestPoolGetData(l_nHandle, 0), a_bytes.data(), a_bytes.size());
        m_handles.push_back(l_nHandle);
        return l_nHandle;
    }
    RequestHandle Floats(std::initializer_list<float> a_values)
    {
        std::vector<uint8_t> l_bytes;
        PutFloats(l_bytes, a_values);
        return Request(l_bytes);
    }
    // Stores each value low byte first, the layout a little-endian machine expects for 16-bit
    // indices: 258 would become the bytes 2 and 1.
    RequestHandle Shorts(std::initializer_list<uint16_t> a_values)
    {
        std::vector<uint8_t> l_bytes;
        for (const uint16_t l_nValue : a_values) {
            l_bytes.push_back(static_cast<uint8_t>(l_nValue & 0xFF));
            l_bytes.push_back(static_cast<uint8_t>(l_nValue >> 8));
        }
        return Request(l_bytes);
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::vector<RequestHandle> m_handles;
};

TEST_F(RequestPoolDrawTest, RecordHelpersDrawEveryRecordAsColourTextureCoordinateAndPosition)
{
    std::vector<uint8_t> l_textured;
    Put24(l_textured, 0.5f, 0.25f, {1, 2, 3, 4}, 1.0f, 2.0f, 3.0f);
    Put24(l_textured, 0.75f, 1.0f, {5, 6, 7, 8}, 4.0f, 5.0f, 6.0f);
    const RequestHandle l_nTextured = Request(l_textured);
    std::vector<uint8_t> l_plain;
    Put16(l_plain, 1.0f, 2.0f, 3.0f, {10, 20, 30, 40});
    Put16(l_plain, -1.0f, -2.0f, -3.5f, {50, 60, 70, 80});
    const RequestHandle l_nPlain = Request(l_plain);
    // A text's glyphs share their colour.
    std::vector<uint8_t> l_shared;
    Put24(l_shared, 0.0f, 0.0f, {9, 9, 9, 255}, 1.0f, 0.0f, 0.0f);
    Put24(l_shared, 1.0f, 0.0f, {9, 9, 9, 255}, 2.0f, 0.0f, 0.0f);
    // Only the alpha differs from the two records before it, so a helper that compared just red,
    // green and blue when sharing a colour would be caught.
    Put24(l_shared, 1.0f, 1.0f, {9, 9, 9, 128}, 3.0f, 0.0f, 0.0f);
    const RequestHandle l_nShared = Request(l_shared);

    // A record stores its texture coordinates first, but the colour and the texture coordinates
    // must both reach GL before glVertex, because that call emits the vertex with the current
    // values.
    const std::string l_sTextured = "glColor4ub(1, 2, 3, 4)\nglTexCoord2f(0.5, 0.25)\nglVertex3f(1, 2, 3)\n"
                                    "glColor4ub(5, 6, 7, 8)\nglTexCoord2f(0.75, 1)\nglVertex3f(4, 5, 6)\n";
    const std::string l_sSecondPlain = "glColor4ub(50, 60, 70, 80)\nglVertex3f(-1, -2, -3.5)\n";
    struct Case {
        const char* m_pWhat;
        std::function<int()> m_draw;
        std::string m_sCalls;
        // Drawn from client arrays in one call, the current colour left as the last record's.
        bool m_bArrays = false;
    };
    const Case l_cases[] = {
        {"coloured vertices as triangles", [&] { return DrawColoredVertices(kPrimTriangles, l_nTextured, 2); },
         "glBegin(4)\n" + l_sTextured + "glEnd()\n", true},
        {"coloured vertices sharing a colour", [&] { return DrawColoredVertices(kPrimTriangles, l_nShared, 3); },
         "glBegin(4)\nglColor4ub(9, 9, 9, 255)\nglTexCoord2f(0, 0)\nglVertex3f(1, 0, 0)\nglColor4ub(9, 9, 9, 255)\n"
         "glTexCoord2f(1, 0)\nglVertex3f(2, 0, 0)\nglColor4ub(9, 9, 9, 128)\nglTexCoord2f(1, 1)\n"
         "glVertex3f(3, 0, 0)\nglEnd()\n",
         true},
        {"coloured quads", [&] { return DrawColoredQuads(l_nTextured, 2); },
         "glBegin(7)\n" + l_sTextured + "glEnd()\n"},
        {"coloured points as a line loop", [&] { return DrawColoredPoints(kPrimLineLoop, l_nPlain, 2); },
         "glBegin(2)\nglColor4ub(10, 20, 30, 40)\nglVertex3f(1, 2, 3)\n" + l_sSecondPlain + "glEnd()\n"},
        {"point quads from the second record", [&] { return DrawColoredPointQuads(l_nPlain, 1, 1); },
         "glBegin(7)\n" + l_sSecondPlain + "glEnd()\n"},
    };
    for (const Case& l_case : l_cases) {
        // A new recorder for each case means its text holds the calls of that case alone.
        qdv::test::GLRecorder l_recorder;
        EXPECT_EQ(l_case.m_draw(), 1) << l_case.m_pWhat;
        if (!l_case.m_bArrays) {
            EXPECT_EQ(l_recorder.Text(), l_case.m_sCalls) << l_case.m_pWhat;
            continue;
        }
        std::string l_sDrawn;
        // A draw from arrays is recorded together with the per-vertex calls it stands for, marked
        // as expanded. Joining just those gives text that can be compared with the immediate mode
        // sequence.
        for (const qdv::test::GLCall& l_call : l_recorder.Calls()) {
            if (l_call.m_bExpanded) {
                l_sDrawn += l_call.m_sText + "\n";
            }
        }
        EXPECT_EQ(l_sDrawn, l_case.m_sCalls) << l_case.m_pWhat;
        EXPECT_EQ(l_recorder.CallsOf("glDrawArrays").size(), 1u) << l_case.m_pWhat;
        ASSERT_FALSE(l_recorder.Calls().empty());
        // GL leaves the current colour undefined after drawing with a colour array. The helper
        // therefore sets it as its last call, so that code drawing afterwards sees the last
        // record's colour as it would after immediate mode.
        EXPECT_EQ(l_recorder.Calls().back().m_sName, "glColor4ub") << l_case.m_pWhat;
        // Equal counts show that the client array state saved for the draw is also given back.
        EXPECT_EQ(l_recorder.CallsOf("glPushClientAttrib").size(), l_recorder.CallsOf("glPopClientAttrib").size());
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(RequestPoolDrawTest, FaceListGivesEachFaceItsSurfaceColourAndTheNormalOfItsVertexOrder)
{
    // Four positions and three colours give valid vertex indices 0 to 3 and valid surfaces 0 to 2.
    // Surface 2 is the third colour, bytes 8 to 11: 40, 50, 60, 128.
    const RequestHandle l_nPositions = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5});
    const RequestHandle l_nColours = Request({9, 9, 9, 9, 10, 20, 30, 255, 40, 50, 60, 128});
    List<MaxFace> l_faces;
    MaxFace l_face;
    l_face.m_nSurfaceId = 2;
    l_face.m_aVertexIndices[0] = 0, l_face.m_aVertexIndices[1] = 1, l_face.m_aVertexIndices[2] = 2;
    l_faces.Add(l_face);
    // The same corners the other way round face the other way.
    l_face.m_nSurfaceId = 1;
    l_face.m_aVertexIndices[0] = 2, l_face.m_aVertexIndices[1] = 1, l_face.m_aVertexIndices[2] = 0;
    l_faces.Add(l_face);

    qdv::test::GLRecorder l_recorder;
    EXPECT_EQ(DrawFaceList(l_faces, l_nPositions, l_nColours), 1);
    // The edges (1, 0, 0) and (0, 1, 0) give a normal of +z, and the reversed corners give -z.
    // Signed zeros are part of the text, so reordering the arithmetic of the normal can fail this
    // comparison even when the direction stays the same.
    EXPECT_EQ(l_recorder.Text(), "glBegin(4)\n"
                                 "glColor4ub(40, 50, 60, 128)\nglNormal3f(0, -0, 1)\n"
                                 "glVertex3f(0, 0, 0)\nglVertex3f(1, 0, 0)\nglVertex3f(0, 1, 0)\n"
                                 "glColor4ub(10, 20, 30, 255)\nglNormal3f(-0, -0, -1)\n"
                                 "glVertex3f(0, 1, 0)\nglVertex3f(1, 0, 0)\nglVertex3f(0, 0, 0)\n"
                                 "glEnd()\n");
    EXPECT_EQ(Log(), "");

    // A face past the positions is left out and counted in the log; the others still draw. One
    // past the colours draws in the first colour instead of reading beyond them.
    l_face.m_aVertexIndices[2] = 4;
    // The face is copied into the list, so l_face can be changed and added again. Index 4 is one
    // past the last position and -1 lies before the first; both faces are dropped. The last face
    // uses the valid position 3 but asks for surface 3, one past the colours.
    l_faces.Add(l_face);
    l_face.m_aVertexIndices[2] = -1;
    l_faces.Add(l_face);
    l_face.m_aVertexIndices[2] = 3;
    l_face.m_nSurfaceId = 3;
    l_faces.Add(l_face);
    l_recorder.Clear();
    EXPECT_EQ(DrawFaceList(l_faces, l_nPositions, l_nColours), 1);
    // Three of the five faces remain, with three corners each, which makes nine vertices. The last
    // colour set is that of the face with the bad surface, drawn in the first colour.
    EXPECT_EQ(l_recorder.CallsOf("glVertex3f").size(), 9u);
    EXPECT_EQ(l_recorder.CallsOf("glColor4ub").back().m_args, (std::vector<double>{9, 9, 9, 9}));
    EXPECT_NE(Log().find("DrawFaceList: 2 of 5 faces name a vertex"), std::string::npos) << Log();
    EXPECT_NE(Log().find("DrawFaceList: 1 of 5 faces name a surface"), std::string::npos) << Log();
}

TEST_F(RequestPoolDrawTest, MarkerStarIsALineLoopWithTexturingAndLightingOffAroundIt)
{
    // The arguments 2.0 and 0.5 place the straight points at distance 1, their product. The
    // diagonal points use 0.717 and not 0.7071, so they sit slightly further out, at about 1.014.
    const std::string l_sStar = "glBegin(2)\nglVertex3f(0, 1, 0)\nglVertex3f(0.717, 0.717, 0)\nglVertex3f(1, 0, 0)\n"
                                "glVertex3f(0.717, -0.717, 0)\nglVertex3f(0, -1, 0)\nglVertex3f(-0.717, -0.717, 0)\n"
                                "glVertex3f(-1, 0, 0)\nglVertex3f(-0.717, 0.717, 0)\nglEnd()\n";
    // 3553 is GL_TEXTURE_2D and 2896 is GL_LIGHTING. The expected calls contain no query of the
    // earlier state, so a caller finds both switched on after the star whatever they were before.
    const std::string l_sOff = "glDisable(3553)\nglDisable(2896)\nglColor3f(0.25, 0.5, 1)\n";
    const std::string l_sOn = "glEnable(3553)\nglEnable(2896)\n";
    const Vector l_vColour{0.25f, 0.5f, 1.0f};
    qdv::test::GLRecorder l_recorder;
    EXPECT_EQ(DrawMarkerStar(2.0f, {7, 8, 9}, l_vColour, 0.5f, 0), 1);
    // Without facing, the position (7, 8, 9) appears nowhere in the calls: the star is drawn
    // around the origin of the current matrix.
    EXPECT_EQ(l_recorder.Text(), l_sOff + l_sStar + l_sOn);
    l_recorder.Clear();
    EXPECT_EQ(DrawMarkerStar(2.0f, {7, 8, 9}, l_vColour, 0.5f, 1), 1);
    // A facing star reads the modelview matrix (2982) and multiplies a matrix of its own on top.
    // The push and pop around it keep the caller's matrix as it was.
    EXPECT_EQ(l_recorder.Text(), l_sOff + "glGetFloatv(2982, ptr)\nglPushMatrix()\nglMultMatrixf(ptr)\n" + l_sStar +
                                     "glPopMatrix()\n" + l_sOn);
}

TEST_F(RequestPoolDrawTest, ArrayHelpersPointAtTheRequestsAndDrawOnce)
{
    const RequestHandle l_nIndices = Shorts({0, 1, 2, 2, 3, 0});
    // The sizes are exact for four vertices: 12 bytes each for positions and normals, 8 for
    // texture coordinates and 4 for colours. A size check that was off by one would refuse this
    // draw.
    const RequestHandle l_nPositions = Request(std::vector<uint8_t>(48));
    const RequestHandle l_nNormals = Request(std::vector<uint8_t>(48));
    const RequestHandle l_nTexCoords = Request(std::vector<uint8_t>(32));
    const RequestHandle l_nColours = Request(std::vector<uint8_t>(16));
    qdv::test::GLRecorder l_recorder;
    // Four indices starting at index 2 use up exactly the six in the request. The count is in
    // indices, not primitives: it reaches glDrawElements unchanged.
    EXPECT_EQ(DrawIndexed(kPrimTriangleStrip, 4, 2, l_nIndices), 1);
    EXPECT_EQ(l_recorder.Text(), "glDrawElements(5, 4, 5123, ptr)\n");
    l_recorder.Clear();
    EXPECT_EQ(DrawQuadArrays(l_nPositions, l_nNormals, l_nTexCoords, l_nColours, 4), 1);
    // A stride of 0 means that each array is tightly packed in a request of its own, unlike the
    // interleaved records used by the coloured helpers.
    EXPECT_EQ(l_recorder.Text(), "glVertexPointer(3, 5126, 0, ptr)\nglNormalPointer(5126, 0, ptr)\n"
                                 "glTexCoordPointer(2, 5126, 0, ptr)\nglColorPointer(4, 5121, 0, ptr)\n"
                                 "glDrawArrays(7, 0, 4)\n");
    EXPECT_EQ(Log(), "");
}

TEST_F(RequestPoolDrawTest, CountsPastTheirRequestsAndUnknownKindsDrawNothingAndAreLogged)
{
    const RequestHandle l_nTextured = Request(std::vector<uint8_t>(48));  // two 24-byte records
    const RequestHandle l_nPlain = Request(std::vector<uint8_t>(32));     // two 16-byte records
    const RequestHandle l_nIndices = Request(std::vector<uint8_t>(12));   // six indices
    const RequestHandle l_nFour = Request(std::vector<uint8_t>(16));
    const RequestHandle l_nDead = Request(std::vector<uint8_t>(4));
    // This was the last request made, so its slot is not taken by another one and the handle stays
    // dead throughout the test.
    RequestPoolFreeChecked(l_nDead);
    struct Case {
        const char* m_pWhat;
        std::function<int()> m_draw;
        const char* m_pLog;  // null: silent
    };
    // The byte figures are what each draw would need. Three textured records take 3 * 24 = 72 of
    // 48 bytes, point records 1 and 2 end at 3 * 16 = 48 of 32, indices 4 to 6 end at 7 * 2 = 14
    // of 12, and four positions take 48 of 16. Kinds 0 to 8 are accepted, so 9 is the first one
    // refused.
    const Case l_cases[] = {
        {"three textured records of two", [&] { return DrawColoredVertices(kPrimPoints, l_nTextured, 3); },
         "DrawColoredVertices: 72 bytes"},
        {"three quad records of two", [&] { return DrawColoredQuads(l_nTextured, 3); }, "DrawColoredQuads: 72 bytes"},
        {"a point record past the end", [&] { return DrawColoredPointQuads(l_nPlain, 1, 2); },
         "DrawColoredPointQuads: 48 bytes"},
        {"a negative first record", [&] { return DrawColoredPointQuads(l_nPlain, -1, 1); }, "first record -1"},
        {"kind past the primitives", [&] { return DrawColoredPoints(kPrimKindCount, l_nPlain, 1); },
         "primitive kind 9 refused"},
        {"negative kind", [&] { return DrawIndexed(-1, 3, 0, l_nIndices); }, "primitive kind -1 refused"},
        {"indices past the end", [&] { return DrawIndexed(kPrimTriangles, 3, 4, l_nIndices); },
         "DrawIndexed: 14 bytes"},
        {"a negative first index", [&] { return DrawIndexed(kPrimTriangles, 3, -2, l_nIndices); }, "first index -2"},
        {"an array short of the count", [&] { return DrawQuadArrays(l_nFour, l_nFour, l_nFour, l_nFour, 4); },
         "DrawQuadArrays: 48 bytes"},
        {"a released request", [&] { return DrawColoredPoints(kPrimPoints, l_nDead, 1); }, "names no live request"},
        {"no request", [&] { return DrawColoredQuads(kNoRequest, 4); }, nullptr},
        {"no faces' positions", [&] { return DrawFaceList(List<MaxFace>(), kNoRequest, l_nFour); }, nullptr},
        {"a zero count", [&] { return DrawQuadArrays(l_nFour, l_nFour, l_nFour, l_nFour, 0); }, nullptr},
    };
    for (const Case& l_case : l_cases) {
        // The log only grows during the test, so remembering its length isolates the lines this
        // case adds.
        const size_t l_nLogBefore = Log().size();
        qdv::test::GLRecorder l_recorder;
        EXPECT_EQ(l_case.m_draw(), 0) << l_case.m_pWhat;
        // Nothing at all may reach GL, not even an opening glBegin, so the checks have to come
        // before the first call.
        EXPECT_EQ(l_recorder.Text(), "") << l_case.m_pWhat;
        const std::string l_sNew = Log().substr(l_nLogBefore);
        // Having nothing to draw is ordinary and stays silent: no request, an empty face list or a
        // zero count. A released handle is a mistake by the caller and is logged.
        if (l_case.m_pLog == nullptr) {
            EXPECT_EQ(l_sNew, "") << l_case.m_pWhat;
        } else {
            EXPECT_NE(l_sNew.find(l_case.m_pLog), std::string::npos) << l_case.m_pWhat << ": " << l_sNew;
        }
    }
}

TEST_F(RequestPoolDrawTest, QuadArraysGoThroughOneVertexMemoryBlockThatIsFencedAfterTheDraw)
{
    std::vector<uint8_t> l_bytes[4];
    // Bytes per vertex in argument order: position, normal, texture coordinate, colour. Two
    // vertices make 2 * 36 = 72 bytes in the combined block.
    const int l_aSizes[4] = {12, 12, 8, 4};
    RequestHandle l_aHandles[4];
    for (int a = 0; a < 4; ++a) {
        for (int i = 0; i < 2 * l_aSizes[a]; ++i) {
            // The arrays get the values 1 to 24, 65 to 88, 129 to 144 and 193 to 200. None is
            // zero, none repeats and all fit a byte, so a swapped, shifted or missing array shows
            // in the comparison.
            l_bytes[a].push_back(static_cast<uint8_t>(a * 64 + i + 1));
        }
        l_aHandles[a] = Request(l_bytes[a]);
    }
    std::vector<uint8_t> l_expected;
    // In the block the four arrays follow each other without gaps, in the order they are passed.
    for (const std::vector<uint8_t>& l_array : l_bytes) {
        l_expected.insert(l_expected.end(), l_array.begin(), l_array.end());
    }

    qdv::test::GLRecorder l_recorder;
    FencedRangeGL l_range;
    VertexMemory().SetGL(&l_range, 1, 0);
    ASSERT_EQ(VertexMemory().SetVertexMemorySize(10 * 1024), 1);
    const size_t l_nPoolStart = 6 * 1024;  // the pool's partition follows the first 60 % of the blocks
    VertexMemory().m_bUseVertexMemory = 0;
    EXPECT_EQ(DrawQuadArrays(l_aHandles[0], l_aHandles[1], l_aHandles[2], l_aHandles[3], 2), 1);
    // The first position byte is 1, so a zero here shows that nothing was copied.
    EXPECT_EQ(l_range.m_memory[l_nPoolStart], 0) << "switched off: drawn from the requests";
    EXPECT_EQ(l_range.m_nFencesSet, 0);

    VertexMemory().m_bUseVertexMemory = 1;
    EXPECT_EQ(DrawQuadArrays(l_aHandles[0], l_aHandles[1], l_aHandles[2], l_aHandles[3], 2), 1);
    EXPECT_EQ(std::vector<uint8_t>(l_range.m_memory.begin() + l_nPoolStart,
                                   l_range.m_memory.begin() + l_nPoolStart + l_expected.size()),
              l_expected);
    // The fence marks when the GPU has finished reading the block, so it has to follow the draw;
    // one draw sets just one for all four arrays.
    EXPECT_EQ(l_range.m_nFencesSet, 1);

    // Arrays larger than the pool's partition are drawn from where they are.
    const RequestHandle l_nBig = Request(std::vector<uint8_t>(4096));
    l_recorder.Clear();
    // 200 vertices need 200 * 36 = 7200 bytes, while only 4096 lie beyond the partition's start.
    // The draw still succeeds, and the fence count stays at 1 because no block was used. A single
    // request can serve as all four arrays since its 4096 bytes cover the largest, 2400.
    EXPECT_EQ(DrawQuadArrays(l_nBig, l_nBig, l_nBig, l_nBig, 200), 1);
    EXPECT_EQ(l_recorder.CallsOf("glDrawArrays").size(), 1u);
    EXPECT_EQ(l_range.m_nFencesSet, 1);
    // The vertex memory gives its block back through the fake, which must still be there.
    VertexMemory().SetGL(nullptr, 0, 0);
}

TEST_F(RequestPoolDrawTest, IndexedDrawingOnTheSoftwareRasterizerLightsOnlyTheTrianglesFromTheFirstIndex)
{
    qdv::test::OffscreenGL l_gl(16, 16);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    // Left half and right half of the view as two quads of two triangles.
    const RequestHandle l_nPositions =
        Floats({-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0, 0, -1, 0, 1, -1, 0, 1, 1, 0, 0, 1, 0});
    // The first six indices form the left quad and the last six the right one. Drawing six from
    // index 6 must light the right half only; a lost offset would light the left half instead.
    const RequestHandle l_nIndices = Shorts({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    qdv::gl::Dispatch& l_dispatch = qdv::gl::GL();
    l_dispatch.glViewport(0, 0, 16, 16);
    l_dispatch.glClearColor(0, 0, 0, 1);
    l_dispatch.glClear(GL_COLOR_BUFFER_BIT);
    l_dispatch.glColor4ub(255, 128, 0, 255);
    l_dispatch.glEnableClientState(GL_VERTEX_ARRAY);
    // Client array pointers are read when the draw happens, so the request must stay alive until
    // then.
    l_dispatch.glVertexPointer(3, GL_FLOAT, 0, RequestPoolGetData(l_nPositions, kRequestAccessRead));
    EXPECT_EQ(DrawIndexed(kPrimTriangles, 6, 6, l_nIndices), 1);
    l_dispatch.glDisableClientState(GL_VERTEX_ARRAY);
    l_dispatch.glFinish();

    const std::vector<uint8_t> l_pixels = l_gl.ReadPixels();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint8_t* l_pPixel = &l_pixels[static_cast<size_t>(y * 16 + x) * 4];
            const bool l_bLit = l_pPixel[0] == 255 && l_pPixel[1] == 128 && l_pPixel[2] == 0;
            // With the default matrices x = 0 falls in the middle of the 16-pixel view, so columns
            // 8 to 15 are covered and 0 to 7 keep the clear colour.
            EXPECT_EQ(l_bLit, x >= 8) << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(RequestPoolDrawTest, ColouredVerticesDrawFromArraysAndLeaveTheArraysAndTheirBufferAsTheyWere)
{
    qdv::test::OffscreenGL l_gl(16, 16);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    ResetStaticArrays(0);
    qdv::gl::Dispatch& l_dispatch = qdv::gl::GL();
    // A mesh left its static positions bound, as meshes do from one array to the next.
    const RequestHandle l_nMesh = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    ASSERT_EQ(SetStaticVertexPointer(l_nMesh, 3), 1);
    GLint l_nBound = 0;
    l_dispatch.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &l_nBound);
    // The test needs a buffer to be bound at this point. While one is, GL takes array pointers as
    // offsets into it, so a helper that draws from a request in ordinary memory has to unbind it
    // first.
    ASSERT_NE(l_nBound, 0);
    // The right half of the view as two triangles, in one colour.
    std::vector<uint8_t> l_records;
    for (const auto& r_corner : {std::pair<float, float>{0, -1}, {1, -1}, {0, 1}, {0, 1}, {1, -1}, {1, 1}}) {
        Put24(l_records, 0.0f, 0.0f, {255, 128, 0, 255}, r_corner.first, r_corner.second, 0.0f);
    }
    const RequestHandle l_nRecords = Request(l_records);
    l_dispatch.glViewport(0, 0, 16, 16);
    l_dispatch.glClearColor(0, 0, 0, 1);
    l_dispatch.glClear(GL_COLOR_BUFFER_BIT);
    // The records contain no normals and no normal pointer is set here, so the helper must keep
    // this array out of its draw. It must also switch it back on, which is checked after the
    // pixels.
    l_dispatch.glEnableClientState(GL_NORMAL_ARRAY);
    EXPECT_EQ(DrawColoredVertices(kPrimTriangles, l_nRecords, 6), 1);
    l_dispatch.glFinish();

    const std::vector<uint8_t> l_pixels = l_gl.ReadPixels();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint8_t* l_pPixel = &l_pixels[static_cast<size_t>(y * 16 + x) * 4];
            const bool l_bLit = l_pPixel[0] == 255 && l_pPixel[1] == 128 && l_pPixel[2] == 0;
            EXPECT_EQ(l_bLit, x >= 8) << "pixel " << x << ", " << y;
        }
    }
    // No buffer stays bound (the static arrays know none is), the caller's arrays are as they
    // were, and the current colour is the last vertex's, as in immediate mode.
    l_dispatch.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &l_nBound);
    EXPECT_EQ(l_nBound, 0);
    EXPECT_TRUE(l_dispatch.glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(l_dispatch.glIsEnabled(GL_COLOR_ARRAY));
    GLfloat l_aColour[4] = {};
    l_dispatch.glGetFloatv(GL_CURRENT_COLOR, l_aColour);
    // The green byte 128 becomes 128 / 255, about 0.502. Green is compared because its value
    // differs from both 0 and 1, the usual defaults of a colour.
    EXPECT_FLOAT_EQ(l_aColour[1], 128.0f / 255.0f);
    l_dispatch.glDisableClientState(GL_NORMAL_ARRAY);
    ResetStaticArrays(1);
}

TEST_F(RequestPoolDrawTest, AFacingMarkerStarStandsInTheScreenPlaneAtItsPosition)
{
    qdv::test::OffscreenGL l_gl(32, 32);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    qdv::gl::Dispatch& l_dispatch = qdv::gl::GL();
    l_dispatch.glViewport(0, 0, 32, 32);
    l_dispatch.glMatrixMode(GL_MODELVIEW);
    // Tilted by 60 degrees about x: without facing the star is half as high as it is wide.
    l_dispatch.glRotatef(60.0f, 1.0f, 0.0f, 0.0f);
    // The bounds start out inverted, so the first lit pixel sets all four edges. If nothing is
    // drawn they stay inverted and the width comes out negative, which fails the checks.
    struct Bounds {
        int m_nLeft = 32, m_nRight = -1, m_nTop = 32, m_nBottom = -1;
    };
    // Draws one star on a cleared view and returns the box around its bright pixels. The modelview
    // matrix is left alone, so both calls see the same tilt.
    auto l_draw = [&](int a_bFacing) {
        l_dispatch.glClearColor(0, 0, 0, 1);
        l_dispatch.glClear(GL_COLOR_BUFFER_BIT);
        DrawMarkerStar(1.0f, {0.25f, 0.25f, 0.0f}, {1.0f, 1.0f, 1.0f}, 0.5f, a_bFacing);
        l_dispatch.glFinish();
        const std::vector<uint8_t> l_pixels = l_gl.ReadPixels();
        Bounds l_bounds;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (l_pixels[static_cast<size_t>(y * 32 + x) * 4] > 128) {
                    // All four values are computed from the old bounds before the assignment
                    // replaces them.
                    l_bounds = {std::min(l_bounds.m_nLeft, x), std::max(l_bounds.m_nRight, x),
                                std::min(l_bounds.m_nTop, y), std::max(l_bounds.m_nBottom, y)};
                }
            }
        }
        return l_bounds;
    };
    // Radius 0.5 of a view 2 wide is 8 pixels.
    const Bounds l_tilted = l_draw(0);
    EXPECT_NEAR(l_tilted.m_nRight - l_tilted.m_nLeft, 16, 1);
    // The tilt scales the height by cos 60 = 0.5, so 16 pixels become 8. The tolerance of one
    // pixel allows for how lines are rasterized.
    EXPECT_NEAR(l_tilted.m_nBottom - l_tilted.m_nTop, 8, 1);
    // Columns run from 0 to 31, so 15.5 is the centre of the view. The position of 0.25 has no
    // effect without facing.
    EXPECT_NEAR((l_tilted.m_nLeft + l_tilted.m_nRight) / 2.0, 15.5, 1.0) << "around the origin";
    EXPECT_NEAR((l_tilted.m_nTop + l_tilted.m_nBottom) / 2.0, 15.5, 1.0) << "around the origin";
    // Facing: round again, centred where the view puts the position, (0.25, 0.125) of the view,
    // 4 pixels right of the middle and 2 up.
    const Bounds l_facing = l_draw(1);
    EXPECT_NEAR(l_facing.m_nRight - l_facing.m_nLeft, 16, 1);
    EXPECT_NEAR(l_facing.m_nBottom - l_facing.m_nTop, 16, 1);
    EXPECT_NEAR((l_facing.m_nLeft + l_facing.m_nRight) / 2.0, 19.5, 1.0);
    // Rows are counted from the top here, so 2 pixels up means 15.5 - 2 = 13.5, just as 4 pixels
    // to the right gives 19.5. The height of 0.125 is the position's y of 0.25 after the same
    // tilt: the position follows the view while the star's shape does not.
    EXPECT_NEAR((l_facing.m_nTop + l_facing.m_nBottom) / 2.0, 13.5, 1.0);
}

}  // namespace requestpooldraw_test
