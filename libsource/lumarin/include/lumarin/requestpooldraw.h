// Small drawing functions that draw straight from vertex data requests with the current GL state.
// A primitive kind is a code of the primitive group of the GL constant table. A count or index that
// reaches past its request draws nothing and is logged; each answers 1 when it drew, else 0.
#pragma once

#include <cstdint>

#include "lumarin/maxface.h"
#include "lumarin/requestpool.h"
#include "math3d/list.h"
#include "math3d/vector.h"

enum LumPrimitiveKind : int {
    kPrimPoints, kPrimLines, kPrimLineStrip, kPrimTriangles, kPrimTriangleStrip,
    kPrimTriangleFan, kPrimQuads, kPrimPolygon, kPrimLineLoop, kPrimKindCount
};

// Triangles: per face its surface's 4 colour bytes, its normal, its three 12-byte positions.
int DrawFaceList(const List<MaxFace>& a_faces, RequestHandle a_nPositions, RequestHandle a_nColours);
// An eight-point star of radius a_fSize * a_fScale in the x-y plane; with a_bFacing, turned to the
// viewer at a_vPosition.
int DrawMarkerStar(float a_fScale, const Vector& a_vPosition, const Vector& a_vColour, float a_fSize,
                   int a_bFacing);
// 24-byte records: texture u, v, four colour bytes, position. DrawColoredVertices draws them from
// client arrays in one call (vertex by vertex while the vertex array range is on) and leaves the
// current colour as the last record's.
int DrawColoredVertices(int a_nKind, RequestHandle a_nVertices, int32_t a_nCount);
int DrawColoredQuads(RequestHandle a_nVertices, int32_t a_nCount);
// 16-byte records: position, four colour bytes.
int DrawColoredPoints(int a_nKind, RequestHandle a_nVertices, int32_t a_nCount);
int DrawColoredPointQuads(RequestHandle a_nVertices, int32_t a_nFirst, int32_t a_nCount);
// 16-bit indices from index a_nFirst of the request, through the bound arrays.
int DrawIndexed(int a_nKind, int32_t a_nCount, int32_t a_nFirst, RequestHandle a_nIndices);
// Quads from four arrays of 12, 12, 8 and 4 bytes a vertex, through the enabled client arrays.
int DrawQuadArrays(RequestHandle a_nPositions, RequestHandle a_nNormals, RequestHandle a_nTexCoords,
                   RequestHandle a_nColours, int32_t a_nCount);
