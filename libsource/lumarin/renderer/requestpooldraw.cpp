#include "lumarin/requestpooldraw.h"

#include <cstdint>
#include <cstring>

#include "lumarin/glcaps.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexmemory.h"
#include "math3d/plane.h"
#include "platform/gldispatch.h"
#include "tavbase/tavreslog.h"

namespace requestpooldraw_detail {

// Index of the first primitive in the GL constant table.
constexpr int kPrimitiveGroup = 48;

// The GL primitive of a kind; false after a log line when the kind names none.
bool Primitive(int a_nKind, const char* a_pOperation, GLenum& r_nPrimitive)
{
    if (a_nKind < 0 || a_nKind >= kPrimKindCount) {
        TavResLog("%s: primitive kind %d refused", a_pOperation, a_nKind);
        return false;
    }
    r_nPrimitive = GetGLConstant(kPrimitiveGroup + a_nKind);
    return true;
}

// The request's data when it holds at least a_nBytes bytes; null for no request, and after a log
// line when the request is shorter.
const uint8_t* Span(RequestHandle a_nHandle, int64_t a_nBytes, const char* a_pOperation)
{
    if (a_nHandle == kNoRequest) {
        return nullptr;
    }
    const int32_t l_nSize = RequestPool().GetSize(a_nHandle);
    if (l_nSize <= 0) {
        return nullptr;
    }
    if (a_nBytes > l_nSize) {
        TavResLog("%s: %lld bytes asked of handle 0x%08X, which holds %d", a_pOperation,
                  static_cast<long long>(a_nBytes), a_nHandle, l_nSize);
        return nullptr;
    }
    return static_cast<const uint8_t*>(RequestPool().GetData(a_nHandle));
}

// Requests carry no alignment promise for their floats.
float FloatAt(const uint8_t* a_pData)
{
    float l_fValue;
    std::memcpy(&l_fValue, a_pData, sizeof(l_fValue));
    return l_fValue;
}

Vector VectorAt(const uint8_t* a_pData) { return {FloatAt(a_pData), FloatAt(a_pData + 4), FloatAt(a_pData + 8)}; }

// Records of 24 bytes (u, v, colour, position) or 16 bytes (position, colour) in immediate mode.
int DrawRecords(int a_nKind, RequestHandle a_nVertices, int32_t a_nFirst, int32_t a_nCount, bool a_bTextured,
                const char* a_pOperation, bool a_bColourOnChange = false)
{
    GLenum l_nPrimitive = 0;
    if (!Primitive(a_nKind, a_pOperation, l_nPrimitive)) {
        return 0;
    }
    if (a_nCount <= 0 || a_nFirst < 0) {
        if (a_nFirst < 0) {
            TavResLog("%s: first record %d refused", a_pOperation, a_nFirst);
        }
        return 0;
    }
    const int64_t l_nStride = a_bTextured ? 24 : 16;
    const uint8_t* l_pData = Span(a_nVertices, (int64_t{a_nFirst} + a_nCount) * l_nStride, a_pOperation);
    if (l_pData == nullptr) {
        return 0;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glBegin(l_nPrimitive);
    // The current colour holds from vertex to vertex: with a_bColourOnChange (a text's glyphs share
    // theirs) it is given only where it changes.
    const uint8_t* l_pLastColour = nullptr;
    for (int64_t i = a_nFirst; i < int64_t{a_nFirst} + a_nCount; ++i) {
        const uint8_t* l_pRecord = l_pData + i * l_nStride;
        const uint8_t* l_pColour = l_pRecord + (a_bTextured ? 8 : 12);
        const uint8_t* l_pPosition = l_pRecord + (a_bTextured ? 12 : 0);
        if (!a_bColourOnChange || l_pLastColour == nullptr || std::memcmp(l_pColour, l_pLastColour, 4) != 0) {
            l_gl.glColor4ub(l_pColour[0], l_pColour[1], l_pColour[2], l_pColour[3]);
            l_pLastColour = l_pColour;
        }
        if (a_bTextured) {
            l_gl.glTexCoord2f(FloatAt(l_pRecord), FloatAt(l_pRecord + 4));
        }
        l_gl.glVertex3f(FloatAt(l_pPosition), FloatAt(l_pPosition + 4), FloatAt(l_pPosition + 8));
    }
    l_gl.glEnd();
    return 1;
}

// 24-byte records drawn from client arrays in one call: a text's glyphs (six vertices each) cost
// a dozen GL calls instead of three a vertex. The client array state is put back as it was, and the
// current colour is left as drawing the records in immediate mode leaves it.
int DrawRecordArrays(int a_nKind, RequestHandle a_nVertices, int32_t a_nCount, const char* a_pOperation)
{
    GLenum l_nPrimitive = 0;
    if (!Primitive(a_nKind, a_pOperation, l_nPrimitive) || a_nCount <= 0) {
        return 0;
    }
    constexpr int64_t kStride = 24;
    const uint8_t* l_pData = Span(a_nVertices, int64_t{a_nCount} * kStride, a_pOperation);
    if (l_pData == nullptr) {
        return 0;
    }
    // Client pointers, so no GL buffer may be bound to the arrays: unbound before the state is
    // pushed, so that popping it leaves the binding as the static arrays believe it (none).
    EndStaticArrays();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    if (HasMultitexture() && l_gl.glClientActiveTextureARB != nullptr) {
        l_gl.glClientActiveTextureARB(GL_TEXTURE0_ARB);
    }
    l_gl.glDisableClientState(GL_NORMAL_ARRAY);
    l_gl.glEnableClientState(GL_COLOR_ARRAY);
    l_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    l_gl.glEnableClientState(GL_VERTEX_ARRAY);
    l_gl.glTexCoordPointer(2, GL_FLOAT, kStride, l_pData);
    l_gl.glColorPointer(4, GL_UNSIGNED_BYTE, kStride, l_pData + 8);
    l_gl.glVertexPointer(3, GL_FLOAT, kStride, l_pData + 12);
    l_gl.glDrawArrays(l_nPrimitive, 0, a_nCount);
    l_gl.glPopClientAttrib();
    const uint8_t* l_pLast = l_pData + int64_t{a_nCount - 1} * kStride + 8;
    l_gl.glColor4ub(l_pLast[0], l_pLast[1], l_pLast[2], l_pLast[3]);
    return 1;
}

}  // namespace requestpooldraw_detail

namespace rpd = requestpooldraw_detail;

int DrawFaceList(const List<MaxFace>& a_faces, RequestHandle a_nPositions, RequestHandle a_nColours)
{
    const uint8_t* l_pPositions = rpd::Span(a_nPositions, 1, "DrawFaceList");
    const uint8_t* l_pColours = rpd::Span(a_nColours, 1, "DrawFaceList");
    if (l_pPositions == nullptr || l_pColours == nullptr || a_faces.Num() <= 0) {
        return 0;
    }
    const int64_t l_nPositions = RequestPool().GetSize(a_nPositions) / 12;
    const int64_t l_nColours = RequestPool().GetSize(a_nColours) / 4;
    // A face naming a vertex past its request is left out, so the rest of the mesh still shows;
    // one naming a surface past the colours draws in the first colour, the default surface's.
    int32_t l_nSkipped = 0;
    int32_t l_nUnknownSurfaces = 0;
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glBegin(GL_TRIANGLES);
    for (int32_t i = 0; i < a_faces.Num(); ++i) {
        const MaxFace& l_face = a_faces[i];
        bool l_bInside = true;
        for (const int16_t l_nVertex : l_face.m_aVertexIndices) {
            l_bInside = l_bInside && l_nVertex >= 0 && l_nVertex < l_nPositions;
        }
        if (!l_bInside) {
            ++l_nSkipped;
            continue;
        }
        int64_t l_nSurface = l_face.m_nSurfaceId;
        if (l_nSurface < 0 || l_nSurface >= l_nColours) {
            ++l_nUnknownSurfaces;
            l_nSurface = 0;
        }
        const uint8_t* l_pColour = l_pColours + l_nSurface * 4;
        const Vector l_aCorners[3] = {rpd::VectorAt(l_pPositions + l_face.m_aVertexIndices[0] * 12),
                                      rpd::VectorAt(l_pPositions + l_face.m_aVertexIndices[1] * 12),
                                      rpd::VectorAt(l_pPositions + l_face.m_aVertexIndices[2] * 12)};
        const Vector l_vNormal = TriangleNormal(l_aCorners[0], l_aCorners[1], l_aCorners[2]);
        l_gl.glColor4ub(l_pColour[0], l_pColour[1], l_pColour[2], l_pColour[3]);
        l_gl.glNormal3f(l_vNormal.x, l_vNormal.y, l_vNormal.z);
        for (const Vector& l_vCorner : l_aCorners) {
            l_gl.glVertex3f(l_vCorner.x, l_vCorner.y, l_vCorner.z);
        }
    }
    l_gl.glEnd();
    if (l_nSkipped > 0) {
        TavResLog("DrawFaceList: %d of %d faces name a vertex outside their request", l_nSkipped, a_faces.Num());
    }
    if (l_nUnknownSurfaces > 0) {
        TavResLog("DrawFaceList: %d of %d faces name a surface past the colours, drawn in the first",
                  l_nUnknownSurfaces, a_faces.Num());
    }
    return 1;
}

int DrawMarkerStar(float a_fScale, const Vector& a_vPosition, const Vector& a_vColour, float a_fSize, int a_bFacing)
{
    const float r = a_fSize * a_fScale;
    const float d = 0.717f * r;
    const float l_aPoints[8][2] = {{0.0f, r}, {d, d}, {r, 0.0f}, {d, -d}, {0.0f, -r}, {-d, -d}, {-r, 0.0f}, {-d, d}};
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glDisable(GL_TEXTURE_2D);
    l_gl.glDisable(GL_LIGHTING);
    l_gl.glColor3f(a_vColour.x, a_vColour.y, a_vColour.z);
    if (a_bFacing) {
        // The inverse of the view's rotation cancels it, so the star lies in the screen plane.
        GLfloat l_aView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        l_gl.glGetFloatv(GL_MODELVIEW_MATRIX, l_aView);
        const GLfloat l_aFacing[16] = {l_aView[0],    l_aView[4],    l_aView[8],    0.0f,
                                       l_aView[1],    l_aView[5],    l_aView[9],    0.0f,
                                       l_aView[2],    l_aView[6],    l_aView[10],   0.0f,
                                       a_vPosition.x, a_vPosition.y, a_vPosition.z, 1.0f};
        l_gl.glPushMatrix();
        l_gl.glMultMatrixf(l_aFacing);
    }
    l_gl.glBegin(GL_LINE_LOOP);
    for (const auto& l_point : l_aPoints) {
        l_gl.glVertex3f(l_point[0], l_point[1], 0.0f);
    }
    l_gl.glEnd();
    if (a_bFacing) {
        l_gl.glPopMatrix();
    }
    l_gl.glEnable(GL_TEXTURE_2D);
    l_gl.glEnable(GL_LIGHTING);
    return 1;
}

int DrawColoredVertices(int a_nKind, RequestHandle a_nVertices, int32_t a_nCount)
{
    // Vertices from client memory outside the vertex array range may not be drawn while it is on.
    if (VertexMemory().IsVertexArrayRangeActive()) {
        return rpd::DrawRecords(a_nKind, a_nVertices, 0, a_nCount, true, "DrawColoredVertices", true);
    }
    return rpd::DrawRecordArrays(a_nKind, a_nVertices, a_nCount, "DrawColoredVertices");
}

int DrawColoredQuads(RequestHandle a_nVertices, int32_t a_nCount)
{
    return rpd::DrawRecords(kPrimQuads, a_nVertices, 0, a_nCount, true, "DrawColoredQuads");
}

int DrawColoredPoints(int a_nKind, RequestHandle a_nVertices, int32_t a_nCount)
{
    return rpd::DrawRecords(a_nKind, a_nVertices, 0, a_nCount, false, "DrawColoredPoints");
}

int DrawColoredPointQuads(RequestHandle a_nVertices, int32_t a_nFirst, int32_t a_nCount)
{
    return rpd::DrawRecords(kPrimQuads, a_nVertices, a_nFirst, a_nCount, false, "DrawColoredPointQuads");
}

int DrawIndexed(int a_nKind, int32_t a_nCount, int32_t a_nFirst, RequestHandle a_nIndices)
{
    GLenum l_nPrimitive = 0;
    if (!rpd::Primitive(a_nKind, "DrawIndexed", l_nPrimitive) || a_nCount <= 0) {
        return 0;
    }
    if (a_nFirst < 0) {
        TavResLog("DrawIndexed: first index %d refused", a_nFirst);
        return 0;
    }
    const uint8_t* l_pIndices = rpd::Span(a_nIndices, (int64_t{a_nFirst} + a_nCount) * 2, "DrawIndexed");
    if (l_pIndices == nullptr) {
        return 0;
    }
    // The indices are read from client memory: a static draw's buffer must not be bound.
    EndStaticIndices();
    qdv::gl::GL().glDrawElements(l_nPrimitive, a_nCount, GL_UNSIGNED_SHORT, l_pIndices + int64_t{a_nFirst} * 2);
    return 1;
}

int DrawQuadArrays(RequestHandle a_nPositions, RequestHandle a_nNormals, RequestHandle a_nTexCoords,
                   RequestHandle a_nColours, int32_t a_nCount)
{
    if (a_nCount <= 0) {
        return 0;
    }
    const int64_t n = a_nCount;
    const uint8_t* l_pPositions = rpd::Span(a_nPositions, n * 12, "DrawQuadArrays");
    const uint8_t* l_pNormals = rpd::Span(a_nNormals, n * 12, "DrawQuadArrays");
    const uint8_t* l_pTexCoords = rpd::Span(a_nTexCoords, n * 8, "DrawQuadArrays");
    const uint8_t* l_pColours = rpd::Span(a_nColours, n * 4, "DrawQuadArrays");
    if (l_pPositions == nullptr || l_pNormals == nullptr || l_pTexCoords == nullptr || l_pColours == nullptr) {
        return 0;
    }
    CVertexMemory& l_memory = VertexMemory();
    uint8_t* l_pBlock = nullptr;
    if (l_memory.m_bUseVertexMemory && l_memory.IsVertexArrayRangeActive() && n * 36 <= INT32_MAX) {
        // Null when the arrays do not fit in the partition: then they are drawn where they are.
        l_pBlock = static_cast<uint8_t*>(l_memory.MemoryPartitionAllocate(static_cast<int32_t>(n * 36), 0));
    }
    if (l_pBlock != nullptr) {
        std::memcpy(l_pBlock, l_pPositions, static_cast<size_t>(n * 12));
        std::memcpy(l_pBlock + n * 12, l_pNormals, static_cast<size_t>(n * 12));
        std::memcpy(l_pBlock + n * 24, l_pTexCoords, static_cast<size_t>(n * 8));
        std::memcpy(l_pBlock + n * 32, l_pColours, static_cast<size_t>(n * 4));
        l_pPositions = l_pBlock;
        l_pNormals = l_pBlock + n * 12;
        l_pTexCoords = l_pBlock + n * 24;
        l_pColours = l_pBlock + n * 32;
    }
    // Client pointers: a mesh's array buffer may still be bound.
    EndStaticArrays();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glVertexPointer(3, GL_FLOAT, 0, l_pPositions);
    l_gl.glNormalPointer(GL_FLOAT, 0, l_pNormals);
    l_gl.glTexCoordPointer(2, GL_FLOAT, 0, l_pTexCoords);
    l_gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, l_pColours);
    l_gl.glDrawArrays(GL_QUADS, 0, a_nCount);
    if (l_pBlock != nullptr) {
        l_memory.FlushVertexMemory(1);
    }
    return 1;
}
