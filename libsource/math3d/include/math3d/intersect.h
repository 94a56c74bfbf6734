// Intersection tests of lines, segments, spheres, boxes and convex polygons, as picking, walking,
// lighting and the BSP tree use them.
#pragma once

#include "math3d/vector.h"

// The point where the line through p0 and p1 meets the plane (n, d), not limited to the segment;
// p0 when the line runs parallel to the plane.
Vector IntersectLinePlane(const Vector& a_vNormal, float a_fD, const Vector& a_p0, const Vector& a_p1);
// The point of the line through p0 and p1 nearest to q; p0 when p0 equals p1.
Vector ClosestPointOnLine(const Vector& a_p0, const Vector& a_p1, const Vector& a_q);
// The same limited to the segment.
Vector ClosestPointOnSegment(const Vector& a_p0, const Vector& a_p1, const Vector& a_q);
// Whether the segment passes closer than r to the centre; false for a segment shorter than about
// 3e-5.
bool SegmentSphereTest(const Vector& a_p0, const Vector& a_p1, const Vector& a_vCentre, float a_fRadius);

// Where a segment from p0 enters an axis-aligned box:
//   -1  p0 is inside the box
//    0  the segment misses the box
//   1/2 it enters through the minimum/maximum x face, 3/4 the y faces, 5/6 the z faces; r_vEntry
//       (when given) gets the entry point.
int SegmentBoxEntry(const Vector& a_p0, const Vector& a_p1, const Vector& a_vMin, const Vector& a_vMax, Vector* r_pEntry);
int SegmentBoxEntryFace(const Vector& a_p0, const Vector& a_p1, const Vector& a_vMin, const Vector& a_vMax);

// Whether the segment crosses the plane (n, d) from its front side inside the convex polygon of
// the vertices (counter-clockwise seen from the front); r_pHit (when given) gets the crossing.
bool SegmentPolygonIntersection(const Vector* a_pVertices, int a_nCount, const Vector& a_vNormal, float a_fD,
                                const Vector& a_p0, const Vector& a_p1, Vector* r_pHit);
// The same with the plane built from the vertices; false for fewer than three vertices or a
// degenerate polygon. r_pNormal (when given) gets the plane's normal on a hit.
bool SegmentPolygonIntersectionAutoPlane(const Vector* a_pVertices, int a_nCount, const Vector& a_p0,
                                         const Vector& a_p1, Vector* r_pHit, Vector* r_pNormal);
