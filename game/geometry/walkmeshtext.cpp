/*
 * Reads text lines and raw byte runs from one buffer in memory, and does the geometry for
 * rotations, face normals and swept boxes. The reader's two methods advance one shared position,
 * so lines and byte blocks can be taken in turn, in the order they lie in the buffer.
 * WalkMeshSweptBoxClear turns a move into a rectangle seen from above and tests the faces against
 * it one by one, with WalkMeshSegmentsMeet finding the edge crossings. The free functions keep no
 * state between calls.
 */
#include "gamegeometry/walkmeshtext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The result points into m_aLine, so the next call overwrites it. An empty line gives an empty
// text; null means the data has ended.
const char* CQDWalkMeshLineReader::NextLine()
{
    if (m_nPos >= m_nSize) {
        return nullptr;
    }
    size_t l_nLength = 0;
    // One byte stays free for the terminator. A line that fills the buffer stops here, and the
    // next call returns its remainder as a line of its own.
    while (m_nPos < m_nSize && l_nLength < kLineBuffer - 1) {
        const uint8_t l_nByte = m_pData[m_nPos];
        if (l_nByte == '\n') {
            ++m_nPos;
            break;
        }
        m_aLine[l_nLength++] = static_cast<char>(l_nByte);
        ++m_nPos;
    }
    m_aLine[l_nLength] = '\0';
    const char* l_pLine = m_aLine;
    while (*l_pLine == ' ' || *l_pLine == '\t') {
        ++l_pLine;
    }
    return l_pLine;
}

const uint8_t* CQDWalkMeshLineReader::TakeBytes(size_t a_nCount)
{
    // Comparing with the bytes left, not adding to the position, keeps a huge count from wrapping
    // round. A refused request leaves the position where it was.
    if (a_nCount > m_nSize - m_nPos) {
        return nullptr;
    }
    const uint8_t* l_pBytes = m_pData + m_nPos;
    m_nPos += a_nCount;
    return l_pBytes;
}

// A prefix test: the keyword "node" also matches a line starting with "nodes", so where one
// keyword begins another, the longer must be tried first.
bool WalkMeshKeyword(const char* a_pLine, const char* a_pKeyword)
{
    return std::strncmp(a_pLine, a_pKeyword, std::strlen(a_pKeyword)) == 0;
}

bool WalkMeshRotation(float a_fX, float a_fY, float a_fZ, float a_fAngle, Quaternion& r_qRotation)
{
    // A zero axis has no direction to normalize; r_qRotation is then left untouched.
    if (a_fX == 0.0f && a_fY == 0.0f && a_fZ == 0.0f) {
        return false;
    }
    const Vector l_vAxis = NormalizeVector(Vector{a_fX, a_fY, a_fZ});
    const float l_fHalf = a_fAngle * 0.5f;
    const float l_fSin = std::sin(l_fHalf);
    // The scalar part comes first. The angle is in radians: axis (0, 0, 2) with angle pi gives
    // about {0, 0, 0, 1}, a half turn about z.
    r_qRotation = Quaternion{std::cos(l_fHalf), l_vAxis.x * l_fSin, l_vAxis.y * l_fSin, l_vAxis.z * l_fSin};
    return true;
}

// Corners running counterclockwise from above give a normal pointing up: (0,0), (1,0), (1,1) at
// one height give (0, 0, 1). A face without area gets the x axis, since a zero vector cannot be
// normalized.
Vector WalkMeshFaceNormal(const Vector& a_p, const Vector& a_q, const Vector& a_r)
{
    const Vector l_vCross = CrossProduct(a_q - a_p, a_r - a_q);
    if (l_vCross.Magnitude() == 0.0f) {
        return Vector{1.0f, 0.0f, 0.0f};
    }
    return NormalizeVector(l_vCross);
}

bool WalkMeshSegmentsMeet(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fX3, float a_fY3, float a_fZ3,
                          float a_fX4, float a_fY4, float a_fZ4, float& r_fX, float& r_fY, float& r_fZ)
{
    // Same direction: no single meeting point.
    const Vector l_vA = NormalizeVector(Vector{a_fX2 - a_fX1, a_fY2 - a_fY1, 0.0f});
    const Vector l_vB = NormalizeVector(Vector{a_fX4 - a_fX3, a_fY4 - a_fY3, 0.0f});
    // Only an exact 1 is caught here. Opposite directions give -1 and are left to the parallel
    // checks in the branches below.
    if (DotProduct(l_vA, l_vB) == 1.0f) {
        return false;
    }
    float l_fX;
    float l_fY;
    // Vertical segments come first because their slope would divide by zero.
    if (a_fX1 == a_fX2) {
        if (a_fX3 == a_fX4) {
            return false;
        }
        const float l_fSlopeB = (a_fY4 - a_fY3) / (a_fX4 - a_fX3);
        l_fX = a_fX1;
        l_fY = a_fY3 + l_fSlopeB * (l_fX - a_fX3);
    } else if (a_fX3 == a_fX4) {
        const float l_fSlopeA = (a_fY2 - a_fY1) / (a_fX2 - a_fX1);
        l_fX = a_fX3;
        l_fY = a_fY1 + l_fSlopeA * (l_fX - a_fX1);
    } else if (a_fY3 == a_fY4) {
        // A level edge keeps its own y, as a vertical one keeps its x: a meeting point computed
        // through the slopes lands a rounding step above or below it and would miss the edge
        // that the walk plainly crosses.
        if (a_fY1 == a_fY2) {
            return false;
        }
        l_fY = a_fY3;
        l_fX = a_fX1 + (a_fX2 - a_fX1) * (l_fY - a_fY1) / (a_fY2 - a_fY1);
    } else {
        const float l_fSlopeA = (a_fY2 - a_fY1) / (a_fX2 - a_fX1);
        const float l_fSlopeB = (a_fY4 - a_fY3) / (a_fX4 - a_fX3);
        if (l_fSlopeA == l_fSlopeB) {
            return false;
        }
        // Solves y1 + sA(x - x1) = y3 + sB(x - x3) for x. For (0,0)-(2,2) and (0,2)-(2,0) the
        // slopes are 1 and -1, so x = 2 / 2 = 1 and y = 1.
        l_fX = (a_fY3 - a_fY1 + l_fSlopeA * a_fX1 - l_fSlopeB * a_fX3) / (l_fSlopeA - l_fSlopeB);
        l_fY = a_fY1 + l_fSlopeA * (l_fX - a_fX1);
    }
    // The point lies on both endless lines, so a box test per segment tells whether it lies on the
    // segments too. End points count as meeting.
    const bool l_bInA = l_fX >= std::min(a_fX1, a_fX2) && l_fX <= std::max(a_fX1, a_fX2) &&
                        l_fY >= std::min(a_fY1, a_fY2) && l_fY <= std::max(a_fY1, a_fY2);
    const bool l_bInB = l_fX >= std::min(a_fX3, a_fX4) && l_fX <= std::max(a_fX3, a_fX4) &&
                        l_fY >= std::min(a_fY3, a_fY4) && l_fY <= std::max(a_fY3, a_fY4);
    if (!l_bInA || !l_bInB) {
        return false;
    }
    float l_fT = 0.0f;
    // Measures along the axis on which the second segment is longer, which keeps the divisor away
    // from zero. From (0,0,1) to (4,2,3), the point (2,1) gives t = 0.5 and z = 2.
    if (std::fabs(a_fX3 - a_fX4) < std::fabs(a_fY3 - a_fY4)) {
        l_fT = (l_fY - a_fY3) / (a_fY4 - a_fY3);
    } else if (a_fX4 != a_fX3) {
        l_fT = (l_fX - a_fX3) / (a_fX4 - a_fX3);
    }
    // The outputs are written only when the segments meet, and z is the second segment's height
    // there.
    r_fX = l_fX;
    r_fY = l_fY;
    r_fZ = a_fZ3 + l_fT * (a_fZ4 - a_fZ3);
    return true;
}

namespace walkmeshswept {

// z of (b - a) x (p - a).
float Turn(float a_fAx, float a_fAy, float a_fBx, float a_fBy, float a_fPx, float a_fPy)
{
    // Positive when p lies left of the line from a to b, 0 on it, negative to the right: a (0,0),
    // b (1,0), p (0,1) gives 1.
    return (a_fBx - a_fAx) * (a_fPy - a_fAy) - (a_fBy - a_fAy) * (a_fPx - a_fAx);
}

}  // namespace walkmeshswept

// Returns 1 when no face blocks the move and 0 at the first that does. A move without length has
// no direction to build a rectangle from and counts as clear.
int WalkMeshSweptBoxClear(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float a_fBottom, float a_fTop,
                          float a_fWidth, const float* a_pVertices, const int32_t* a_pFaces, int32_t a_nFaces)
{
    using walkmeshswept::Turn;
    if (a_fStartX == a_fEndX && a_fStartY == a_fEndY) {
        return 1;
    }
    const Vector l_vU = NormalizeVector(Vector{a_fEndX - a_fStartX, a_fEndY - a_fStartY, 0.0f});
    // a_fWidth reaches to each side and also past the end. From (0,0) to (10,0) with width 1 the
    // corners are (0,1), (11,1), (11,-1), (0,-1).
    const float l_fNx = -l_vU.y * a_fWidth;
    const float l_fNy = l_vU.x * a_fWidth;
    const float l_fUx = l_vU.x * a_fWidth;
    const float l_fUy = l_vU.y * a_fWidth;
    // Clockwise seen from above: left of the start, left beyond the end, right beyond the end,
    // right of the start.
    const float l_aCx[4] = {a_fStartX + l_fNx, a_fEndX + l_fUx + l_fNx, a_fEndX + l_fUx - l_fNx, a_fStartX - l_fNx};
    const float l_aCy[4] = {a_fStartY + l_fNy, a_fEndY + l_fUy + l_fNy, a_fEndY + l_fUy - l_fNy, a_fStartY - l_fNy};
    float l_fMinX = l_aCx[0], l_fMaxX = l_aCx[0], l_fMinY = l_aCy[0], l_fMaxY = l_aCy[0];
    for (int l_n = 1; l_n < 4; ++l_n) {
        l_fMinX = std::min(l_fMinX, l_aCx[l_n]);
        l_fMaxX = std::max(l_fMaxX, l_aCx[l_n]);
        l_fMinY = std::min(l_fMinY, l_aCy[l_n]);
        l_fMaxY = std::max(l_fMaxY, l_aCy[l_n]);
    }
    if (!(a_fBottom < a_fTop)) {
        return 1;
    }
    for (int32_t l_nFace = 0; l_nFace < a_nFaces; ++l_nFace) {
        float l_aX[3], l_aY[3], l_aZ[3];
        for (int l_n = 0; l_n < 3; ++l_n) {
            // Each face is three vertex indices and each vertex three floats; the indices must lie
            // within the vertex array.
            const float* l_pV = a_pVertices + 3 * static_cast<size_t>(a_pFaces[3 * static_cast<size_t>(l_nFace) + l_n]);
            l_aX[l_n] = l_pV[0];
            l_aY[l_n] = l_pV[1];
            l_aZ[l_n] = l_pV[2];
        }
        // Bounding boxes overlap when, on each axis, some vertex is not above the maximum and some
        // vertex is not below the minimum; these need not be the same vertex. With heights 1 to 2,
        // a face with z 0, 0, 5 stays in, while one with all z at 3 is skipped. The steps after
        // this compare x and y only.
        bool l_bBelowTop = false, l_bAboveBottom = false;
        bool l_bLeX = false, l_bLeY = false, l_bGeX = false, l_bGeY = false;
        for (int l_n = 0; l_n < 3; ++l_n) {
            l_bBelowTop = l_bBelowTop || l_aZ[l_n] <= a_fTop;
            l_bAboveBottom = l_bAboveBottom || l_aZ[l_n] >= a_fBottom;
            l_bLeX = l_bLeX || l_aX[l_n] <= l_fMaxX;
            l_bLeY = l_bLeY || l_aY[l_n] <= l_fMaxY;
            l_bGeX = l_bGeX || l_aX[l_n] >= l_fMinX;
            l_bGeY = l_bGeY || l_aY[l_n] >= l_fMinY;
        }
        if (!(l_bBelowTop && l_bAboveBottom && l_bLeX && l_bLeY && l_bGeX && l_bGeY)) {
            continue;
        }
        // A face vertex inside the rectangle or on its edges.
        for (int l_n = 0; l_n < 3; ++l_n) {
            bool l_bInside = true;
            for (int l_nEdge = 0; l_nEdge < 4 && l_bInside; ++l_nEdge) {
                const int l_nNext = (l_nEdge + 1) & 3;
                // The corners run clockwise, so inside is to the right of every side, where Turn
                // is negative; 0 lies on the side's line.
                l_bInside = Turn(l_aCx[l_nEdge], l_aCy[l_nEdge], l_aCx[l_nNext], l_aCy[l_nNext], l_aX[l_n], l_aY[l_n]) <= 0.0f;
            }
            if (l_bInside) {
                return 0;
            }
        }
        // A face edge crossing a rectangle edge; an edge wholly outside one rectangle side is skipped.
        for (int l_n = 0; l_n < 3; ++l_n) {
            const int l_nM = (l_n + 1) % 3;
            bool l_bOutsideOneSide = false;
            for (int l_nEdge = 0; l_nEdge < 4 && !l_bOutsideOneSide; ++l_nEdge) {
                const int l_nNext = (l_nEdge + 1) & 3;
                // Both ends must be strictly outside the same side; an edge that touches it still
                // goes on to the crossing test.
                l_bOutsideOneSide =
                    Turn(l_aCx[l_nEdge], l_aCy[l_nEdge], l_aCx[l_nNext], l_aCy[l_nNext], l_aX[l_n], l_aY[l_n]) > 0.0f &&
                    Turn(l_aCx[l_nEdge], l_aCy[l_nEdge], l_aCx[l_nNext], l_aCy[l_nNext], l_aX[l_nM], l_aY[l_nM]) > 0.0f;
            }
            if (l_bOutsideOneSide) {
                continue;
            }
            for (int l_nEdge = 0; l_nEdge < 4; ++l_nEdge) {
                const int l_nNext = (l_nEdge + 1) & 3;
                float l_fX, l_fY, l_fZ;
                if (WalkMeshSegmentsMeet(l_aCx[l_nEdge], l_aCy[l_nEdge], l_aCx[l_nNext], l_aCy[l_nNext], l_aX[l_n],
                                         l_aY[l_n], l_aZ[l_n], l_aX[l_nM], l_aY[l_nM], l_aZ[l_nM], l_fX, l_fY, l_fZ)) {
                    return 0;
                }
            }
        }
        // The rectangle's first corner inside the triangle.
        if (Turn(l_aX[0], l_aY[0], l_aX[1], l_aY[1], l_aCx[0], l_aCy[0]) >= 0.0f &&
            Turn(l_aX[1], l_aY[1], l_aX[2], l_aY[2], l_aCx[0], l_aCy[0]) >= 0.0f &&
            Turn(l_aX[2], l_aY[2], l_aX[0], l_aY[0], l_aCx[0], l_aCy[0]) >= 0.0f) {
            // Reached when no face vertex was found inside and no crossing was found, so one
            // corner stands for the whole rectangle lying within the face. The three tests take
            // the face's corners as counterclockwise from above.
            return 0;
        }
    }
    return 1;
}
