// Pieces shared by the tile, door and placeable walk-mesh readers and their swept-body tests: the
// line reader of the walk-mesh text, the node's rotation, and the planar segment tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "math3d/quaternion.h"
#include "math3d/vector.h"

// Reads walk-mesh text line by line into a 256-byte buffer: a line ends at a line feed (dropped)
// or at the end of the data; a longer line is cut after 255 characters and its rest comes back as
// the next line. Leading blanks and tabs are skipped. Binary records that follow a count line are
// taken with TakeBytes.
class CQDWalkMeshLineReader {
public:
    static constexpr size_t kLineBuffer = 256;

    CQDWalkMeshLineReader(const uint8_t* a_pData, size_t a_nSize) : m_pData(a_pData), m_nSize(a_nSize) {}

    // The next line with leading blanks skipped (NUL-terminated, at most 255 characters); null at
    // the end of the data.
    const char* NextLine();
    // The next a_nCount bytes of the data, or null (nothing consumed) when fewer remain.
    const uint8_t* TakeBytes(size_t a_nCount);
    size_t Remaining() const { return m_nSize - m_nPos; }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    char m_aLine[kLineBuffer] = {};
};

// Whether a line begins with a keyword (case matters).
bool WalkMeshKeyword(const char* a_pLine, const char* a_pKeyword);

// The rotation of an "orientation x y z angle" line: false (no rotation) when all three axis
// components are 0; otherwise the unit quaternion about the normalised axis.
bool WalkMeshRotation(float a_fX, float a_fY, float a_fZ, float a_fAngle, Quaternion& r_qRotation);

// The unit normal of a face (Q - P) x (R - Q), or (1, 0, 0) when that product has length 0.
Vector WalkMeshFaceNormal(const Vector& a_p, const Vector& a_q, const Vector& a_r);

// Where segment A (x1, y1)-(x2, y2) meets segment B (x3, y3, z3)-(x4, y4, z4) in the plane,
// bounds included; the height is interpolated along B. False for parallel segments.
bool WalkMeshSegmentsMeet(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fX3, float a_fY3, float a_fZ3,
                          float a_fX4, float a_fY4, float a_fZ4, float& r_fX, float& r_fY, float& r_fZ);

// Whether a body of half-width w moving from start to end (reaching w beyond the end, not behind
// the start) stays clear of every face (three vertex indices each into xyz vertex floats) whose
// height range meets the band [bottom, top]: 1 clear, 0 touched. Start equal to end is clear. The
// width is used as given; indices are the caller's to have checked.
int WalkMeshSweptBoxClear(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float a_fBottom, float a_fTop,
                          float a_fWidth, const float* a_pVertices, const int32_t* a_pFaces, int32_t a_nFaces);
