// The area view's frame: the engine's rendering of the scene, then the editor's overlays in plain
// GL lines, then the read-back into the panel's image. Every overlay primitive goes through the GL
// layer's table, so a recorder sees exactly what it draws.
#include <algorithm>
#include <cmath>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumarin.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/gldispatch.h"
#include "qdtoolset/area.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/viewerarea.h"

namespace areapaint_cpp {

// Lighting and texturing off for the lines; both back (and a black clear colour) afterwards.
class OverlayState {
public:
    // Two attribute groups are pushed and the destructor pops both, so the stack stays level
    // however a drawing function returns. The current colour and the line width belong to neither
    // group: a colour set earlier still holds in here, and a width set in here stays in force
    // afterwards.
    OverlayState() : m_gl(qdv::gl::GL())
    {
        m_gl.glPushAttrib(GL_LIGHTING_BIT);
        m_gl.glDisable(GL_LIGHTING);
        m_gl.glPushAttrib(GL_TEXTURE_BIT);
        m_gl.glDisable(GL_TEXTURE_2D);
    }
    ~OverlayState()
    {
        m_gl.glPopAttrib();
        m_gl.glPopAttrib();
        // Each overlay leaves the clear colour black, so FormPaint has to set the background's
        // colour again in every frame.
        m_gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // A copy would pop the attribute stack a second time.
    OverlayState(const OverlayState&) = delete;
    OverlayState& operator=(const OverlayState&) = delete;
    qdv::gl::Dispatch& GL() { return m_gl; }

private:
    qdv::gl::Dispatch& m_gl;
};

// The column-major 4 x 4 matrix of a position and a turn (scalar part first).
void MultiplyFrame(qdv::gl::Dispatch& r_gl, const Vector& a_vPosition, const Quaternion& q)
{
    const float w = q.w;
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    // Each group of four is a column: where the x, y and z axes go, then the position. q must be
    // of unit length, or the frame is distorted. A quarter turn about z (w = z = 0.707) makes the
    // first column (0, 1, 0), so x points along y. The current matrix is multiplied, so callers
    // push and pop it around this.
    const GLfloat l_aMatrix[16] = {1.0f - 2.0f * (y * y + z * z),
                                   2.0f * (x * y + w * z),
                                   2.0f * (x * z - w * y),
                                   0.0f,
                                   2.0f * (x * y - w * z),
                                   1.0f - 2.0f * (x * x + z * z),
                                   2.0f * (y * z + w * x),
                                   0.0f,
                                   2.0f * (x * z + w * y),
                                   2.0f * (y * z - w * x),
                                   1.0f - 2.0f * (x * x + y * y),
                                   0.0f,
                                   a_vPosition.x,
                                   a_vPosition.y,
                                   a_vPosition.z,
                                   1.0f};
    r_gl.glMultMatrixf(l_aMatrix);
}

// Draws the twelve edges of an upright box. The loop covers eight in one stroke, and the pairs add
// the other four: the uprights at y1 and the top and bottom edges at y0. a_fTop is an absolute
// height, not one measured from a_fZ. CornerBox makes the same strokes between two opposite
// corners.
void BoxLines(qdv::gl::Dispatch& r_gl, float a_fX, float a_fY, float a_fZ, float a_fTop, float a_fHalfX, float a_fHalfY)
{
    const float x0 = a_fX - a_fHalfX;
    const float x1 = a_fX + a_fHalfX;
    const float y0 = a_fY - a_fHalfY;
    const float y1 = a_fY + a_fHalfY;
    r_gl.glBegin(GL_LINE_LOOP);
    r_gl.glVertex3f(x0, y0, a_fZ);
    r_gl.glVertex3f(x0, y0, a_fTop);
    r_gl.glVertex3f(x0, y1, a_fTop);
    r_gl.glVertex3f(x1, y1, a_fTop);
    r_gl.glVertex3f(x1, y0, a_fTop);
    r_gl.glVertex3f(x1, y0, a_fZ);
    r_gl.glVertex3f(x1, y1, a_fZ);
    r_gl.glVertex3f(x0, y1, a_fZ);
    r_gl.glEnd();
    r_gl.glBegin(GL_LINES);
    r_gl.glVertex3f(x0, y1, a_fZ);
    r_gl.glVertex3f(x0, y1, a_fTop);
    r_gl.glVertex3f(x1, y1, a_fZ);
    r_gl.glVertex3f(x1, y1, a_fTop);
    r_gl.glVertex3f(x0, y0, a_fTop);
    r_gl.glVertex3f(x1, y0, a_fTop);
    r_gl.glVertex3f(x0, y0, a_fZ);
    r_gl.glVertex3f(x1, y0, a_fZ);
    r_gl.glEnd();
}

void CornerBox(qdv::gl::Dispatch& r_gl, const Vector& a, const Vector& b)
{
    r_gl.glBegin(GL_LINE_LOOP);
    r_gl.glVertex3f(a.x, a.y, a.z);
    r_gl.glVertex3f(a.x, a.y, b.z);
    r_gl.glVertex3f(a.x, b.y, b.z);
    r_gl.glVertex3f(b.x, b.y, b.z);
    r_gl.glVertex3f(b.x, a.y, b.z);
    r_gl.glVertex3f(b.x, a.y, a.z);
    r_gl.glVertex3f(b.x, b.y, a.z);
    r_gl.glVertex3f(a.x, b.y, a.z);
    r_gl.glEnd();
    r_gl.glBegin(GL_LINES);
    r_gl.glVertex3f(a.x, b.y, a.z);
    r_gl.glVertex3f(a.x, b.y, b.z);
    r_gl.glVertex3f(b.x, b.y, a.z);
    r_gl.glVertex3f(b.x, b.y, b.z);
    r_gl.glVertex3f(a.x, a.y, b.z);
    r_gl.glVertex3f(b.x, a.y, b.z);
    r_gl.glVertex3f(a.x, a.y, a.z);
    r_gl.glVertex3f(b.x, a.y, a.z);
    r_gl.glEnd();
}

// Gives the foot of the perpendicular from the point to the line. u need not be of unit length, as
// t is divided by its squared length; a zero u has no direction and gives back a_vThrough. Through
// the origin along (2, 0, 0), the point (6, 5, 0) has t = 12 / 4 = 3 and lands on (6, 0, 0).
Vector ProjectOntoLine(const Vector& a_vThrough, const Vector& u, const Vector& a_vPoint)
{
    const float l_fLength = u.x * u.x + u.y * u.y + u.z * u.z;
    if (l_fLength == 0.0f) {
        return a_vThrough;
    }
    const float t = ((a_vPoint.x - a_vThrough.x) * u.x + (a_vPoint.y - a_vThrough.y) * u.y +
                     (a_vPoint.z - a_vThrough.z) * u.z) /
                    l_fLength;
    return Vector{a_vThrough.x + u.x * t, a_vThrough.y + u.y * t, a_vThrough.z + u.z * t};
}

// Tells a coordinate on a tile border from one inside a tile. At 20 the difference to the multiple
// of ten is 0 and the half size 5; at 15 it is -5 and the half size 2.5. At (20, 15) the box is
// thus 10 across the border and 5 along it. The 0.005 lets 19.999 still count as 20.
float CrosserHalfSize(float c)
{
    const float r = std::trunc(std::trunc((c + 0.005f) * 0.1f) * 10.0f - c);
    return std::fabs(r) >= 0.01f ? 2.5f : 5.0f;
}

}  // namespace areapaint_cpp

void ClearFrame()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    l_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The border is drawn in any case, the inner lines only on request. Tiles measure 10 units: a
// width of 3 from origin 0 gives lines at 0, 10 and 20, and the border closes at 30. The small z
// lifts the lines off a floor at height 0, where the two would fight for the same depth.
void DrawAreaGrid(bool a_bShowLines, int a_nWidth, int a_nHeight, int a_nOriginX, int a_nOriginY)
{
    areapaint_cpp::OverlayState l_state;
    qdv::gl::Dispatch& l_gl = l_state.GL();
    const float z = 0.005f;
    const float x0 = static_cast<float>(a_nOriginX);
    const float y0 = static_cast<float>(a_nOriginY);
    const float x1 = x0 + 10.0f * static_cast<float>(a_nWidth);
    const float y1 = y0 + 10.0f * static_cast<float>(a_nHeight);
    l_gl.glColor3f(1.0f, 0.0f, 0.0f);
    l_gl.glLineWidth(2.0f);
    l_gl.glBegin(GL_LINE_LOOP);
    l_gl.glVertex3f(x0, y0, z);
    l_gl.glVertex3f(x1, y0, z);
    l_gl.glVertex3f(x1, y1, z);
    l_gl.glVertex3f(x0, y1, z);
    l_gl.glEnd();
    if (a_bShowLines) {
        l_gl.glBegin(GL_LINES);
        for (int i = 0; i < a_nWidth; ++i) {
            const float x = x0 + 10.0f * static_cast<float>(i);
            l_gl.glVertex3f(x, y0, z);
            l_gl.glVertex3f(x, y1, z);
        }
        for (int i = 0; i < a_nHeight; ++i) {
            const float y = y0 + 10.0f * static_cast<float>(i);
            l_gl.glVertex3f(x0, y, z);
            l_gl.glVertex3f(x1, y, z);
        }
        l_gl.glEnd();
    }
}

// The position is the tile's centre, hence 5 to each side. The first loop runs over eight edges;
// the two face loops add the missing four and retrace some others. No colour is set here, so the
// caller's colour applies.
void DrawTileBox(int a_nX, int a_nY, int a_nZ, float a_fHeight)
{
    areapaint_cpp::OverlayState l_state;
    qdv::gl::Dispatch& l_gl = l_state.GL();
    const float x = static_cast<float>(a_nX);
    const float y = static_cast<float>(a_nY);
    const float z = static_cast<float>(a_nZ);
    const float t = z + a_fHeight;
    l_gl.glBegin(GL_LINE_LOOP);
    l_gl.glVertex3f(x - 5, y - 5, z);
    l_gl.glVertex3f(x - 5, y - 5, t);
    l_gl.glVertex3f(x - 5, y + 5, t);
    l_gl.glVertex3f(x + 5, y + 5, t);
    l_gl.glVertex3f(x + 5, y - 5, t);
    l_gl.glVertex3f(x + 5, y - 5, z);
    l_gl.glVertex3f(x + 5, y + 5, z);
    l_gl.glVertex3f(x - 5, y + 5, z);
    l_gl.glEnd();
    for (const float l_fFaceY : {y - 5, y + 5}) {
        l_gl.glBegin(GL_LINE_LOOP);
        l_gl.glVertex3f(x - 5, l_fFaceY, z);
        l_gl.glVertex3f(x + 5, l_fFaceY, z);
        l_gl.glVertex3f(x + 5, l_fFaceY, t);
        l_gl.glVertex3f(x - 5, l_fFaceY, t);
        l_gl.glEnd();
    }
}

void DrawSelectedTiles(const std::vector<TAreaTile*>& a_tiles, float a_fHeight)
{
    // Set once for all tiles: the OverlayState in DrawTileBox neither saves nor changes the
    // current colour, so the blue lasts through the loop.
    qdv::gl::GL().glColor3f(0.0f, 0.0f, 1.0f);
    for (const TAreaTile* l_pTile : a_tiles) {
        if (l_pTile != nullptr) {
            DrawTileBox(static_cast<int>(l_pTile->Position.x), static_cast<int>(l_pTile->Position.y),
                        static_cast<int>(l_pTile->Position.z), a_fHeight);
        }
    }
}

// A nonzero a_nValid draws green, zero red. a_fHeight is measured from a_fZ, while BoxLines wants
// the top itself, hence the sum.
void DrawCursorBox(float a_fX, float a_fY, float a_fZ, float a_fHeight, int a_nValid)
{
    areapaint_cpp::OverlayState l_state;
    qdv::gl::Dispatch& l_gl = l_state.GL();
    a_nValid != 0 ? l_gl.glColor3f(0.0f, 1.0f, 0.0f) : l_gl.glColor3f(1.0f, 0.0f, 0.0f);
    areapaint_cpp::BoxLines(l_gl, a_fX, a_fY, a_fZ, a_fZ + a_fHeight, 5.0f, 5.0f);
}

void DrawPlacementBox(float a_fX, float a_fY, float a_fZ, float a_fHeight, int a_nValid)
{
    DrawCursorBox(a_fX, a_fY, a_fZ, a_fHeight, a_nValid);
}

void DrawCrosserCursorBox(float a_fX, float a_fY, float a_fZ, float a_fHeight, int a_nValid)
{
    areapaint_cpp::OverlayState l_state;
    qdv::gl::Dispatch& l_gl = l_state.GL();
    a_nValid != 0 ? l_gl.glColor3f(0.0f, 1.0f, 0.0f) : l_gl.glColor3f(1.0f, 0.0f, 0.0f);
    areapaint_cpp::BoxLines(l_gl, a_fX, a_fY, a_fZ, a_fZ + a_fHeight, areapaint_cpp::CrosserHalfSize(a_fX),
                            areapaint_cpp::CrosserHalfSize(a_fY));
}

// The corners are in the object's own frame. MultiplyFrame turns and moves them, so the box
// follows a turned object instead of staying square to the area's axes.
void DrawColouredBox(const Vector& a_vCorner1, const Vector& a_vCorner2, const Vector& a_vPosition,
                     const Quaternion& a_qOrientation, float a_fRed, float a_fGreen, float a_fBlue)
{
    areapaint_cpp::OverlayState l_state;
    qdv::gl::Dispatch& l_gl = l_state.GL();
    l_gl.glPushMatrix();
    areapaint_cpp::MultiplyFrame(l_gl, a_vPosition, a_qOrientation);
    l_gl.glColor3f(a_fRed, a_fGreen, a_fBlue);
    l_gl.glLineWidth(1.0f);
    areapaint_cpp::CornerBox(l_gl, a_vCorner1, a_vCorner2);
    l_gl.glPopMatrix();
}

void DrawSelectionBox(const Vector& a_vCorner1, const Vector& a_vCorner2, const Vector& a_vPosition,
                      const Quaternion& a_qOrientation)
{
    areapaint_cpp::OverlayState l_state;
    qdv::gl::Dispatch& l_gl = l_state.GL();
    l_gl.glPushMatrix();
    areapaint_cpp::MultiplyFrame(l_gl, a_vPosition, a_qOrientation);
    l_gl.glColor3f(0.0f, 1.0f, 0.0f);
    l_gl.glLineWidth(2.0f);
    areapaint_cpp::CornerBox(l_gl, a_vCorner1, a_vCorner2);
    l_gl.glPopMatrix();
}

// With a_bOpen, the loose point takes the place of the first point in the opening segment and is
// tied to the last point of the list. A null or empty list returns before any GL state is touched,
// which also keeps front and back from being read on an empty vector.
void DrawPolygonOutline(const std::vector<Vector>* a_pPoints, const Vector& a_vPosition,
                        const Quaternion& a_qOrientation, const Vector& a_vLoose, const Vector& a_vColour, bool a_bOpen)
{
    if (a_pPoints == nullptr || a_pPoints->empty()) {
        return;
    }
    const std::vector<Vector>& r_points = *a_pPoints;
    // The frame adds a_vPosition to what is drawn, so it is taken off the loose point first. With
    // no turn, a loose point (12, 5) and a position (10, 0) give (2, 5), which is drawn at (12,
    // 5).
    const Vector l_vLoose{a_vLoose.x - a_vPosition.x, a_vLoose.y - a_vPosition.y, a_vLoose.z - a_vPosition.z};
    areapaint_cpp::OverlayState l_state;
    qdv::gl::Dispatch& l_gl = l_state.GL();
    l_gl.glPushMatrix();
    areapaint_cpp::MultiplyFrame(l_gl, a_vPosition, a_qOrientation);
    l_gl.glColor4f(a_vColour.x, a_vColour.y, a_vColour.z, 0.5f);
    l_gl.glLineWidth(1.5f);
    l_gl.glBegin(GL_LINES);
    const Vector& r_last = r_points.back();
    const Vector& r_first = a_bOpen ? l_vLoose : r_points.front();
    l_gl.glVertex3f(r_first.x, r_first.y, r_first.z);
    l_gl.glVertex3f(r_last.x, r_last.y, r_last.z);
    for (size_t i = 1; i < r_points.size(); ++i) {
        l_gl.glVertex3f(r_points[i - 1].x, r_points[i - 1].y, r_points[i - 1].z);
        l_gl.glVertex3f(r_points[i].x, r_points[i].y, r_points[i].z);
    }
    if (!a_bOpen) {
        l_gl.glVertex3f(r_last.x, r_last.y, r_last.z);
        l_gl.glVertex3f(r_points.front().x, r_points.front().y, r_points.front().z);
    }
    l_gl.glEnd();
    l_gl.glLineWidth(1.0f);
    l_gl.glPopMatrix();
}

// The points are transformed here, not by the matrix stack. Scaling comes before the turn, so that
// a_fWidth acts on the shape's own x and a_fLength on its own y whatever the heading.
void DrawOutline(const Vector* a_pPoints, int a_nCount, bool a_bClosed, const Vector& a_vPosition,
                 const Quaternion& a_qOrientation, const Vector& a_vColour, float a_fLength, float a_fWidth)
{
    if (a_pPoints == nullptr || a_nCount <= 0) {
        return;
    }
    areapaint_cpp::OverlayState l_state;
    qdv::gl::Dispatch& l_gl = l_state.GL();
    l_gl.glColor4f(a_vColour.x, a_vColour.y, a_vColour.z, 0.8f);
    l_gl.glLineWidth(1.0f);
    l_gl.glBegin(a_bClosed ? GL_LINE_LOOP : GL_LINE_STRIP);
    for (int i = 0; i < a_nCount; ++i) {
        const Vector l_vScaled{a_pPoints[i].x * a_fWidth, a_pPoints[i].y * a_fLength, a_pPoints[i].z};
        const Vector v = RotateVectorByQuaternion(a_qOrientation, l_vScaled);
        l_gl.glVertex3f(v.x + a_vPosition.x, v.y + a_vPosition.y, v.z + a_vPosition.z);
    }
    l_gl.glEnd();
}

void DrawArrow(const Vector& a_vPosition, const Quaternion& a_qOrientation, const Vector& a_vColour, float a_fLength,
               float a_fWidth)
{
    // The arrow lies flat with its tail at the origin, its tip at y = 1 and a head 1 wide. A
    // length of 2 therefore puts the tip 2 units from a_vPosition. The count passed below must
    // match the table.
    static const Vector kArrow[7] = {{0.25f, 0.0f, 0.0f},  {0.25f, 0.5f, 0.0f},  {0.5f, 0.5f, 0.0f},
                                     {0.0f, 1.0f, 0.0f},   {-0.5f, 0.5f, 0.0f},  {-0.25f, 0.5f, 0.0f},
                                     {-0.25f, 0.0f, 0.0f}};
    DrawOutline(kArrow, 7, true, a_vPosition, a_qOrientation, a_vColour, a_fLength, a_fWidth);
}

void DrawListenerGlyph(const Vector& a_vPosition, const Quaternion& a_qOrientation, const Vector& a_vColour,
                       float a_fLength, float a_fWidth)
{
    // The strip is one unbroken line, so a point such as (0.05, 0.25) appears twice: the line goes
    // back over itself to branch off.
    static const Vector kGlyph[16] = {
        {0.0f, 0.1f, 0.0f},   {0.1f, 0.0f, 0.0f},   {-0.2f, -0.3f, 0.0f}, {-0.3f, -0.3f, 0.0f},
        {-0.3f, -0.2f, 0.0f}, {0.0f, 0.1f, 0.0f},   {0.0f, 0.2f, 0.0f},   {0.05f, 0.25f, 0.0f},
        {0.25f, 0.05f, 0.0f}, {0.05f, 0.25f, 0.0f}, {0.1f, 0.3f, 0.0f},   {0.2f, 0.3f, 0.0f},
        {0.3f, 0.2f, 0.0f},   {0.3f, 0.1f, 0.0f},   {0.2f, 0.0f, 0.0f},   {0.1f, 0.0f, 0.0f}};
    DrawOutline(kGlyph, 16, false, a_vPosition, a_qOrientation, a_vColour, a_fLength, a_fWidth);
}

void DrawSoundRange(const Vector& a_vCentre, float a_fRadius, const Vector& a_vColour)
{
    areapaint_cpp::OverlayState l_state;
    qdv::gl::Dispatch& l_gl = l_state.GL();
    GLUquadric* l_pQuadric = l_gl.gluNewQuadric();
    // gluNewQuadric gives null when memory runs out. The destructor of l_state still pops both
    // attribute groups on this way out.
    if (l_pQuadric == nullptr) {
        return;
    }
    l_gl.gluQuadricNormals(l_pQuadric, GLU_SMOOTH);
    l_gl.gluQuadricOrientation(l_pQuadric, GLU_OUTSIDE);
    l_gl.gluQuadricTexture(l_pQuadric, GL_FALSE);
    l_gl.glColor4f(a_vColour.x, a_vColour.y, a_vColour.z, 0.8f);
    l_gl.glLineWidth(1.0f);
    l_gl.glPushMatrix();
    l_gl.glTranslatef(a_vCentre.x, a_vCentre.y, a_vCentre.z + 0.01f);
    // The circle: a disk whose inner and outer radius are one, drawn as its silhouette.
    l_gl.gluQuadricDrawStyle(l_pQuadric, GLU_SILHOUETTE);
    l_gl.gluDisk(l_pQuadric, a_fRadius, a_fRadius, 45, 1);
    l_gl.gluQuadricDrawStyle(l_pQuadric, GLU_LINE);
    l_gl.gluSphere(l_pQuadric, a_fRadius, 45, 45);
    l_gl.glPopMatrix();
    l_gl.gluDeleteQuadric(l_pQuadric);
}

// Start and end of the drag are opposite corners of a rectangle whose sides follow a_fYaw, and
// projection finds the other two. With yaw 0, A (0, 0) and C (10, 4) give B (10, 0) and D (0, 4).
// r_hitInfo is used as working space, so its earlier content is lost.
void DrawBandBox(const Vector& a_vStart, const Vector& a_vEnd, float a_fYaw, CLumScene* a_pScene, CHitInfo& r_hitInfo)
{
    using areapaint_cpp::ProjectOntoLine;
    const Quaternion l_qYaw = EulerToQuaternion(a_fYaw, 0.0f, 0.0f);  // both in degrees
    const Vector u = RotateVectorByQuaternion(l_qYaw, Vector{1.0f, 0.0f, 0.0f});
    const Vector& A = a_vStart;
    const Vector& C = a_vEnd;
    const Vector B = ProjectOntoLine(A, u, C);
    const Vector D = ProjectOntoLine(C, u, A);
    // The top begins 3 above the end point and rises by 2 each time a side, tested at that height,
    // hits something in the scene. The four sides share h, which only grows: from 3, two hits lead
    // to 7. The guard limits each side to 1000 steps, so the search ends even if a side stays
    // blocked.
    float h = C.z + 3.0f;
    auto l_clear = [&](const Vector& a_vFrom, const Vector& a_vTo) {
        for (int l_nGuard = 0; l_nGuard < 1000; ++l_nGuard) {
            Vector l_vHit{0.0f, 0.0f, 0.0f};
            r_hitInfo.Reset();
            if (TfrmViewerArea::SegmentHitsScene(a_pScene, Vector{a_vFrom.x, a_vFrom.y, h}, Vector{a_vTo.x, a_vTo.y, h},
                                                 l_vHit, r_hitInfo) == CHitInfo::kResultNothing) {
                return;
            }
            h += 2.0f;
        }
    };
    r_hitInfo.Reset();
    l_clear(A, B);
    l_clear(A, D);
    l_clear(D, C);
    l_clear(B, C);
    areapaint_cpp::OverlayState l_state;
    qdv::gl::Dispatch& l_gl = l_state.GL();
    l_gl.glColor3f(0.0f, 1.0f, 0.0f);
    l_gl.glLineWidth(2.0f);
    l_gl.glBegin(GL_LINE_LOOP);
    l_gl.glVertex3f(A.x, A.y, 0.0f);
    l_gl.glVertex3f(B.x, B.y, 0.0f);
    l_gl.glVertex3f(B.x, B.y, h);
    l_gl.glVertex3f(C.x, C.y, h);
    l_gl.glVertex3f(C.x, C.y, 0.0f);
    l_gl.glVertex3f(D.x, D.y, 0.0f);
    l_gl.glVertex3f(D.x, D.y, h);
    l_gl.glVertex3f(A.x, A.y, h);
    l_gl.glEnd();
    l_gl.glBegin(GL_LINES);
    l_gl.glVertex3f(A.x, A.y, h);
    l_gl.glVertex3f(B.x, B.y, h);
    l_gl.glVertex3f(B.x, B.y, 0.0f);
    l_gl.glVertex3f(C.x, C.y, 0.0f);
    l_gl.glVertex3f(A.x, A.y, 0.0f);
    l_gl.glVertex3f(D.x, D.y, 0.0f);
    l_gl.glVertex3f(D.x, D.y, h);
    l_gl.glVertex3f(C.x, C.y, h);
    l_gl.glEnd();
}

Vector SnapToTileCentre(float a_fX, float a_fY)
{
    // Truncation goes towards zero, so 1 is added only from zero up: 12 gives (1 + 1) * 10 - 5 =
    // 15, and -3 gives (0 + 0) * 10 - 5 = -5. A positive coordinate right on a border goes to the
    // next tile, so 10 also gives 15.
    auto l_snap = [](float c) { return (std::trunc(c / 10.0f) + (c >= 0.0f ? 1.0f : 0.0f)) * 10.0f - 5.0f; };
    return Vector{l_snap(a_fX), l_snap(a_fY), 0.0f};
}

Vector SnapToCorner(const Vector& a_vPoint, const Vector& a_vCentre)
{
    auto l_snap = [](float a_fPoint, float a_fCentre) {
        // The fraction is cut off before the test. In the tile with centre 15, 17 goes to the
        // corner at 20, while 13 and 14.9 go to 10. The centre must be that of the point's own
        // tile, as SnapToTileCentre gives it.
        const int l_nWhole = static_cast<int>(a_fPoint);
        return a_fCentre + (l_nWhole % 10 > 4 ? 5.0f : -5.0f);
    };
    return Vector{l_snap(a_vPoint.x, a_vCentre.x), l_snap(a_vPoint.y, a_vCentre.y), 0.0f};
}

// Gives the middle of the tile edge the point leans towards. Around centre (15, 15), the point
// (19, 16) gives (20, 15) and (14, 18) gives (15, 20). Within 2.5 of the centre both ways, as at
// (16, 15), no edge is chosen and the previous point comes back.
Vector SnapToCrosserEdge(const Vector& a_vPoint, const Vector& a_vPrevious, const Vector& a_vCentre)
{
    const float dx = std::fabs(a_vPoint.x - a_vCentre.x);
    const float dy = std::fabs(a_vPoint.y - a_vCentre.y);
    if (dy > dx && dy > 2.5f) {
        return Vector{a_vCentre.x, a_vPoint.y > a_vCentre.y ? a_vCentre.y + 5.0f : a_vCentre.y - 5.0f, 0.0f};
    }
    if (dx > 2.5f) {
        return Vector{a_vPoint.x > a_vCentre.x ? a_vCentre.x + 5.0f : a_vCentre.x - 5.0f, a_vCentre.y, 0.0f};
    }
    return Vector{a_vPrevious.x, a_vPrevious.y, 0.0f};
}

// Orders by row, then by column: (15, 5) has the key 515 and (5, 15) has 1505, so the result is
// -990 and the first tile comes earlier. Rows 10 units apart differ by 1000 in the key, so x must
// span less than that. Neither tile may be null.
int CompareTilesByRow(const TAreaTile* a_pFirst, const TAreaTile* a_pSecond)
{
    const float l_fFirst = a_pFirst->Position.y * 100.0f + a_pFirst->Position.x;
    const float l_fSecond = a_pSecond->Position.y * 100.0f + a_pSecond->Position.x;
    return static_cast<int>(std::trunc(l_fFirst - l_fSecond));
}

// The conjugate divided by the squared length, so it also holds for a quaternion that is not of
// unit length. A zero quaternion has no inverse and comes back unchanged.
Quaternion QuaternionInverse(const Quaternion& a_q)
{
    const float l_fNorm = a_q.w * a_q.w + a_q.x * a_q.x + a_q.y * a_q.y + a_q.z * a_q.z;
    if (l_fNorm == 0.0f) {
        return a_q;
    }
    return Quaternion{a_q.w / l_fNorm, -a_q.x / l_fNorm, -a_q.y / l_fNorm, -a_q.z / l_fNorm};
}

void TfrmViewerArea::FormPaint()
{
    // 1. The panel's target current (a view without one draws nothing).
    if (GLView == nullptr || !GLView->MakeCurrent() || m_bPainting) {
        return;
    }
    // A paint set off from within this one is turned away by the test above. The flag is cleared
    // only at the end of the method, so a return added in between would stop all later painting.
    m_bPainting = true;
    ++PaintedFrames;
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // 2.
    ClearFrame();
    // 3. A held camera pane button acts once per painted frame.
    StepHeldCameraButton();
    // 4.
    const int l_nWidth = std::max(1, GLView->width());
    const int l_nHeight = std::max(1, GLView->height());
    l_gl.glViewport(0, 0, l_nWidth, l_nHeight);
    l_gl.glClearColor(BackgroundColour[0], BackgroundColour[1], BackgroundColour[2], 0.0f);
    // ClearFrame has already cleared colour and depth with black; this lays the background over
    // the colour buffer alone.
    l_gl.glClear(GL_COLOR_BUFFER_BIT);
    // 5.
    if (ViewCamera != nullptr) {
        ViewCamera->SetViewport(0, 0, l_nWidth, l_nHeight);
        // 6.
        if (MainScene != nullptr) {
            MainScene->UpdateObjects(0.1f);
        }
        l_gl.glClearColor(BackgroundColour[0], BackgroundColour[1], BackgroundColour[2], 0.0f);
        ViewCamera->Render();
        // 7.
        const TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
        if (l_pOptions != nullptr && l_pOptions->DisplayGrid != 0 && Area != nullptr) {
            DrawAreaGrid(true, Area->Width, Area->Height, Area->GetMinX(), Area->GetMinY());
        }
        // 8.
        if (IsKindShown(shown::kTriggers)) {
            DrawTriggerOutlines(PlacementObjectType, EditedPolygon);
        }
        if (IsKindShown(shown::kEncounters)) {
            DrawEncounterOutlines(PlacementObjectType, EditedPolygon);
        }
        if (IsKindShown(shown::kSounds)) {
            DrawSoundRanges();
        }
        if (IsKindShown(shown::kDoors)) {
            DrawDoorArrows();
        }
        if (IsKindShown(shown::kCreatures)) {
            DrawWalkRoutes();
        }
        // 9.
        if (EditMode == SelectObjectsDrag) {
            // A band for objects turns with the camera's yaw, while the one for tiles keeps to the
            // grid with a yaw of 0.
            DrawBandBox(DragStartPoint, CursorPoint, CameraYaw, MainScene, *HitInfo);
        } else if (EditMode == SelectTilesDrag) {
            DrawBandBox(DragStartPoint, CursorPoint, 0.0f, MainScene, *HitInfo);
        }
        // 10. The paint cursor.
        if (Area != nullptr && (EditMode == Paint || EditMode == SelectTiles || EditMode == CameraDrag ||
                                EditMode == RaiseLower || EditMode == Eraser || EditMode == PasteTiles)) {
            Vector P = SnapToTileCentre(CursorPoint.x, CursorPoint.y);
            if ((EditMode == Paint && PlacementObjectType == 1) || EditMode == RaiseLower) {
                P = SnapToCorner(CursorPoint, P);
            } else if (EditMode == Paint && PlacementObjectType == 2) {
                P = SnapToCrosserEdge(CursorPoint, PrevCursorPoint, P);
            }
            int l_nRow = static_cast<int>(P.y * 0.1f);
            // A snapped corner or edge can lie on the area's far border, where there is no tile.
            // With a Height of 4, y = 40 gives row 4, which is taken back to 3 so that the box
            // gets its height from the last row. Columns are treated alike.
            if (static_cast<int>(P.y) >= 10 * Area->Height) {
                --l_nRow;
            }
            int l_nColumn = static_cast<int>(P.x * 0.1f);
            if (static_cast<int>(P.x) >= 10 * Area->Width) {
                --l_nColumn;
            }
            const TAreaTile* l_pTile = Area->GetTile(l_nRow * Area->Width + l_nColumn);
            const float z = l_pTile != nullptr ? l_pTile->Position.z : 0.0f;
            if (EditMode == Paint && PlacementObjectType == 2) {
                DrawCrosserCursorBox(P.x, P.y, z, SelectorHeight, CursorValid);
            } else {
                DrawCursorBox(P.x, P.y, z, SelectorHeight, CursorValid);
            }
            if (!SelectedTiles.empty() && EditMode == SelectTiles) {
                DrawSelectedTiles(SelectedTiles, SelectorHeight);
            }
            if (HoverMarker.x != -1.0f && HoverMarker.y != -1.0f) {
                // The row is cut to a whole number before it is multiplied, the column only after
                // the sum: a marker at (15, 25) with a Width of 4 gives 2 * 4 + 1.5, cut to 9,
                // which is column 1 of row 2.
                const int l_nIndex = static_cast<int>(std::trunc(0.1f * HoverMarker.y) * static_cast<float>(Area->Width) +
                                                      0.1f * HoverMarker.x);
                const TAreaTile* l_pMarked = Area->GetTile(l_nIndex);
                HoverMarker.z = l_pMarked != nullptr ? l_pMarked->Position.z : 0.0f;
                // The 0 draws the marker in the red of an invalid place.
                DrawCursorBox(HoverMarker.x, HoverMarker.y, HoverMarker.z, SelectorHeight, 0);
            }
        }
        // 11. The selection's boxes.
        if (EditMode >= SelectObjects && EditMode <= PasteObjects) {
            // The entries are used without a null test, so Selection must hold live instances
            // only.
            for (TQDBase* l_pInstance : Selection) {
                DrawSelectionBox(l_pInstance->m_vBoundsMin, l_pInstance->m_vBoundsMax, l_pInstance->m_vPosition,
                                 l_pInstance->m_qOrientation);
                if (dynamic_cast<const TQDPlaceableInstance*>(l_pInstance) != nullptr) {
                    DrawFacingArrow(l_pInstance);
                }
            }
        }
        // 12.
        DrawGhostModels();
        // 13.
        UpdateSoundListener();
        // 14.
        GLView->SwapBuffers();
    }
    m_bPainting = false;
}

// The camera's screen y runs up from the bottom and the panel's runs down from the top, so y is
// turned over: in a panel 600 high, 0 becomes 599. When false is returned, r_nX and r_nY have not
// been written.
bool TfrmViewerArea::ProjectToPanel(const Vector& a_vPoint, int& r_nX, int& r_nY)
{
    if (ViewCamera == nullptr || GLView == nullptr || !GLView->MakeCurrent()) {
        return false;
    }
    const Vector l_vScreen = ViewCamera->WorldToScreen(a_vPoint, 0);
    r_nX = static_cast<int>(std::lround(l_vScreen.x));
    r_nY = GLView->height() - 1 - static_cast<int>(std::lround(l_vScreen.y));
    return true;
}
